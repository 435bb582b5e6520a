#include "HostRegistration.h"
#include "Program.h"
#include "TApplication.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[]) {
    if (!DisplayAvailable(std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"))) {
        std::fprintf(stderr, "%s\n", NoDisplayMessage().c_str());
        return 1;
    }
    // The presentation hosts this system carries answer "PowerPoint.Application".
    const ole::ScopedClassRegistration hosts = classes::RegisterHosts();
    QApplication qtApplication(argc, argv);
    TApplication application(qtApplication);
    return RunProgram(application);
}
