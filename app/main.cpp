#ifndef _WIN32
#include "hosts/selection/HostRegistration.h"
#endif
#include "app/Program.h"
#include "automation/OleErrors.h"
#include "platform/vcl/TApplication.h"

#include <cstdio>

int main(int argc, char* argv[]) {
    if (!DisplayAvailable()) {
        std::fprintf(stderr, "%s\n", NoDisplayMessage().c_str());
        return 1;
    }
#ifndef _WIN32
    // The presentation hosts this system carries answer "PowerPoint.Application"
    // (on Windows the system's registry names the servers that do): the one
    // that SLIDEREMOTE_HOST pins, or else the office where it is installed;
    // the built-in host with a window of its own, beside the program's.
    const ole::ScopedClassRegistration hosts =
        classes::RegisterHosts(classes::HostChoiceFromEnvironment(), classes::BuiltInWindow::Attached);
#endif
    TApplication application(argc, argv);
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
