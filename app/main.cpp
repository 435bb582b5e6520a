#ifndef _WIN32
#include "hosts/selection/HostRegistration.h"
#endif
#include "app/Program.h"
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
    // the built-in host with a window of its own, beside the program's. The
    // office's calls wait in the window's event loop (the busy cursor, the
    // box that asks whether to wait longer).
    const ole::ScopedClassRegistration hosts =
        classes::RegisterHosts(classes::HostChoiceFromEnvironment(), classes::BuiltInWindow::Attached,
                               [](const THostCall& call) { return WaitForHost(call); });
#endif
    TApplication application(argc, argv);
#ifndef _WIN32
    // The desktop entry is installed under the program's AppStream id.
    application.SetDesktopFileName(SLIDEREMOTE_APP_ID);
#endif
    application.SetExceptionMessage(CommandFailureMessage);
    return RunProgram(application);
}
