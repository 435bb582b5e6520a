#include "app/Program.h"

#include "app/Unit1.h"
#include "automation/OleErrors.h"
#include "platform/ole/ComApartment.h"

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

int RunProgram(TApplication& application) {
    ComApartment apartment;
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
