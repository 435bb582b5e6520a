// The COM server tests, in one single-threaded apartment as the program has.
// Started with --second-client, the same program is the other client of
// SessionTest.TwoClientsShareOneServer instead.
#include "HostCommands.h"
#include "OleErrors.h"
#include "Variant.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

// Adds a presentation with two slides to the running host, and lets go.
int SecondClient() {
    if (FAILED(CoInitialize(nullptr))) return 2;
    int code = 0;
    try {
        Variant app;
        StartHost(app);
        AddPresentation(app);
        AddSlide(app);
        AddSlide(app);
    } catch (const Exception&) {
        code = 1;
    }
    CoUninitialize();
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string_view(argv[1]) == "--second-client") return SecondClient();
    testing::InitGoogleTest(&argc, argv);
    if (FAILED(CoInitialize(nullptr))) return 2;
    const int result = RUN_ALL_TESTS();
    CoUninitialize();
    return result;
}
