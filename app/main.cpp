#ifdef _WIN32
#include "hosts/registry/ClaimReview.h"
#else
#include "hosts/selection/HostRegistration.h"
#endif
#include "app/Program.h"
#include "automation/OleErrors.h"
#include "platform/vcl/CommandLine.h"
#include "platform/vcl/TApplication.h"

#include <cstdio>
#include <string>
#include <string_view>

int main(int argc, char* argv[]) {
    // --help and --version answer without a window, and need no display.
    const TCommandLine commandLine = ReadCommandLine(argc, argv, ProgramAbout());
    if (commandLine.request != TCommandLineRequest::Run) return AnswerCommandLine(commandLine);
    const std::string startedAs = argc > 0 && argv[0] ? argv[0] : "";
#ifndef _WIN32
    hosts::selection::HostChoice hostChoice;
    try {
        hostChoice = hosts::selection::HostChoiceFromEnvironment();
    } catch (const hosts::selection::UnknownHostChoice& unknown) {
        std::fprintf(stderr, "slideremote: %s\n", unknown.what());
        return 2;
    }
#endif
    if (!DisplayAvailable()) {
        std::fprintf(stderr, "%s\n", NoDisplayMessage(kNoDisplayNamed, startedAs).c_str());
        return 1;
    }
#ifdef _WIN32
    // A claim of our built-in host on "PowerPoint.Application" for this user
    // gives way to a real presentation program installed since.
    hosts::registry::YieldToRealProgram();
#else
    // The presentation hosts this system carries answer "PowerPoint.Application"
    // (on Windows the system's registry names the servers that do): the one
    // that SLIDEREMOTE_HOST pins, or else the office where it is installed;
    // the built-in host with a window of its own, beside the program's. The
    // office's calls wait in the window's event loop (the busy cursor, the
    // box that asks whether to wait longer).
    const platform::ole::ScopedClassRegistration hosts = hosts::selection::RegisterHosts(
        hostChoice, hosts::selection::BuiltInWindow::Attached, [](const THostCall& call) { return WaitForHost(call); });
#endif
    // A display that is gone, or refuses us, ends the program here with exit status 1.
    TApplication application(argc, argv,
                             [&startedAs](std::string_view reason) { return NoDisplayMessage(reason, startedAs); });
#ifndef _WIN32
    // The desktop entry is installed under the program's AppStream id.
    application.SetDesktopFileName(SLIDEREMOTE_APP_ID);
#endif
    application.SetExceptionMessage(CommandFailureMessage);
    // A command that finds the presentation program gone shows one box, and
    // the clicks made meanwhile are dropped rather than failing one by one.
    SetFailureDropsClicks(FailureMeansHostGone);
    return RunProgram(application);
}
