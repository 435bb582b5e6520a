#include "app/Program.h"

#include "app/Unit1.h"
#include "automation/OleErrors.h"
#include "platform/ole/ComApartment.h"

#include <cstdlib>

TProgramAbout ProgramAbout() {
    return {"slideremote", SLIDEREMOTE_VERSION,
            "A remote control for a presentation program: one window that starts it, shows or hides it and\n"
            "tells it to quit, adds presentations and slides, and recolours the slides whose numbers are typed."};
}

namespace {

// A word that a POSIX shell reads back as it is: quoted unless it is plain.
std::string ShellWord(std::string_view word) {
    const bool plain = !word.empty() && word.find_first_not_of(
                                            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                            "0123456789_@%+=:,./-") == std::string_view::npos;
    if (plain) return std::string(word);
    std::string quoted = "'";
    for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace

std::string NoDisplayMessage(std::string_view reason, std::string_view startedAs) {
    std::string line = "slideremote: no display to open its window on (";
    line += reason;
    line += "); start it in a desktop session, or under Xvfb: xvfb-run -a ";
    line += ShellWord(startedAs.empty() ? "slideremote" : startedAs);
    // One line, whatever the reason says.
    for (char& c : line)
        if (c == '\n' || c == '\r') c = ' ';
    return line;
}

std::string CommandFailureMessage() {
    try {
        throw;
    } catch (const Exception& failure) {
        return failure.Message();
    } catch (...) {
        // Not one of ours: the standard message tells what it is.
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
