// The program's command line, read and answered as the system's programs do:
// it takes no arguments besides the requests for its help and its version.
// One implementation per system: Qt's parser on Linux (qt/), a small one of
// our own on Windows (win32/), where options also start with "/".
#pragma once

#include <string>

// What the program is, for its help and its version.
struct TProgramAbout {
    std::string name;         // "slideremote"
    std::string version;      // "1.0.0"
    std::string description;  // a sentence or two, lines separated by "\n"
};

enum class TCommandLineRequest { Run, Help, Version, Invalid };

struct TCommandLine {
    TCommandLineRequest request = TCommandLineRequest::Run;
    // What the user is told for any request but Run: the help, the version
    // line, or one line that says what is wrong and where the options are told.
    std::string text;
};

// Linux: -h or --help, -v or --version; Windows: also /?, -?, /h, /help, /v
// and /version, in any case. Anything else on the line is Invalid. The first
// request found decides, as Qt's parser does: help before version.
TCommandLine ReadCommandLine(int argc, char** argv, const TProgramAbout& about);

// Tells the user the text of a request other than Run: on Linux on standard
// output (help, version) or standard error (Invalid); on Windows, where a GUI
// program has no console, in a message box captioned with the application's
// title, as its error boxes are. Returns the exit status: 0, or 2 for an
// invalid command line (1 when the help cannot be written).
int AnswerCommandLine(const TCommandLine& commandLine);
