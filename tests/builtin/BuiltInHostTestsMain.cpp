// The host's tests run with a QApplication, so that the registered host
// comes with its window. Given --without-qt (first, once GoogleTest has taken
// its own flags), they run without one, as a console program does: the host
// must then work, with no window. The built-in host is registered for the
// whole run.
#include "tests/support/BuiltInHost.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // CTest lists the cases where there may be no display to open.
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    const bool withoutQt = argc > 1 && std::strcmp(argv[1], "--without-qt") == 0;
    if (withoutQt) {
        argv[1] = argv[0];
        --argc;
        ++argv;
    }
    std::optional<QApplication> application;
    if (!withoutQt) application.emplace(argc, argv);
    const platform::ole::ScopedClassRegistration builtInHost = testhost::RegisterBuiltInHost(
        withoutQt ? hosts::selection::BuiltInWindow::None : hosts::selection::BuiltInWindow::Attached);
    return RUN_ALL_TESTS();
}
