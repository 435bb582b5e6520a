// The host's tests run with a QApplication, so that the registered host
// comes with its window. Given --without-qt first, they run without one, as a
// console program does: the host must then work, with no window. They test
// the built-in host, also where an office host is installed.
#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>

int main(int argc, char** argv) {
    const bool withoutQt = argc > 1 && std::strcmp(argv[1], "--without-qt") == 0;
    if (withoutQt) {
        argv[1] = argv[0];
        --argc;
        ++argv;
    }
    setenv("SLIDEREMOTE_HOST", "builtin", 1);
    ::testing::InitGoogleTest(&argc, argv);
    std::optional<QApplication> application;
    if (!withoutQt) application.emplace(argc, argv);
    return RUN_ALL_TESTS();
}
