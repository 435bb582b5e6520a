#include "app/Program.h"

#include "app/Unit1.h"
#include "automation/OleErrors.h"
#include "platform/ole/ComApartment.h"

#include <cstdlib>

std::string NoDisplayMessage() {
    return "slideremote: no display to open its window on (neither DISPLAY nor WAYLAND_DISPLAY is set); "
           "to run it under Xvfb: xvfb-run -a ./run";
}

std::string CommandFailureMessage() {
    try {
        throw;
    } catch (const Exception& failure) {
        return failure.Message();
    } catch (...) {
        return StandardExceptionMessage();
    }
}

namespace {

// When the program ends by exit() inside its loop (Qt's, when the display's
// connection is lost), the held reference goes before the static objects
// are destroyed, the host behind it with its libraries still whole, rather
// than in PowerPointApp's own destructor. After the orderly exit it holds
// nothing.
void ReleaseHostAtExit() {
    PowerPointApp.Clear();
}

}  // namespace

int RunProgram(TApplication& application) {
    ComApartment apartment;
    // Registered after PowerPointApp was made: run before it is destroyed.
    std::atexit(ReleaseHostAtExit);
    // On the apartment's thread, before the first call to the host.
    application.WatchHostCalls();

    Form1 = new TForm1;
    application.CreateForm(Form1);
    application.HandleTerminationSignals();
    // After the loop, or within the end of the session when that comes first;
    // never under a running command.
    application.Run([&application, &apartment] {
        delete Form1;
        Form1 = nullptr;
        // Released without telling the host to quit, before COM goes.
        PowerPointApp.Clear();
        application.EndHostCallWatch();
        apartment.Close();
    });
    return 0;
}
