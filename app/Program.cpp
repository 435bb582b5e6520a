#include "app/Program.h"

#include "app/Unit1.h"
#include "automation/OleErrors.h"
#include "platform/ole/ComApartment.h"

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
        return StandardExceptionMessage();
    }
}

int RunProgram(TApplication& application) {
    ComApartment apartment;

    Form1 = new TForm1;
    application.CreateForm(Form1);
    application.HandleTerminationSignals();
    // After the loop, or within the end of the session when that comes first;
    // never under a running command.
    application.Run([&apartment] {
        delete Form1;
        Form1 = nullptr;
        // Released without telling the host to quit, before COM goes.
        PowerPointApp.Clear();
        apartment.Close();
    });
    return 0;
}
