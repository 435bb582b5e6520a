// The COM server tests, in one single-threaded apartment as the program has.
// Started with --second-client, the same program is the other client of
// SessionTest.TwoClientsShareOneServer instead; with --past-deadline or
// --within-deadline, the process that ShutdownDeadlineTest watches.
#include "automation/OleErrors.h"
#include "automation/Variant.h"
#include "commands/HostCommands.h"
#include "hosts/builtin/server/ShutdownDeadline.h"
#include "platform/ole/ComApartment.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

// Adds a presentation with two slides to the running host, and lets go.
int SecondClient() {
    const ComApartment apartment;
    if (FAILED(apartment.Result())) return 2;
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
    return code;
}

// Stuck after the deadline was armed: ended by it, with exit code 0.
int PastDeadline() {
    hosts::builtin::server::ShutdownDeadline deadline;
    deadline.Arm(100);
    Sleep(20000);
    return 1;
}

// Done before the deadline: ends as it would without one.
int WithinDeadline() {
    hosts::builtin::server::ShutdownDeadline deadline;
    deadline.Arm(20000);
    return 3;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string_view(argv[1]) == "--second-client") return SecondClient();
    if (argc == 2 && std::string_view(argv[1]) == "--past-deadline") return PastDeadline();
    if (argc == 2 && std::string_view(argv[1]) == "--within-deadline") return WithinDeadline();
    testing::InitGoogleTest(&argc, argv);
    const ComApartment apartment;
    if (FAILED(apartment.Result())) return 2;
    return RUN_ALL_TESTS();
}
