/*
 * Turns the program's arguments into one request with its text, then shows that text in a message
 * box. ReadCommandLine compares raw arguments with the option names and converts only the one it
 * quotes in an error. AnswerCommandLine takes the result, shows nothing for a Run request, and
 * otherwise returns the exit code once the box is closed.
 */
#include "platform/vcl/CommandLine.h"

#include "platform/ole/TextConversion.h"
#include "platform/vcl/ExecutablePath.h"
#include "platform/vcl/win32/TApplication.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace {

// An option as Windows programs take it: after "-", "--" or "/", in any case.
bool IsOption(std::string_view argument, std::string_view name) {
    // "--" is tested first, since "--help" also starts with "-" and would keep one dash.
    if (argument.starts_with("--"))
        argument.remove_prefix(2);
    else if (argument.starts_with('-') || argument.starts_with('/'))
        argument.remove_prefix(1);
    else
        return false;
    // Only the argument is lower-cased, so names must be given in lower case. Lengths must match
    // too: "/HELP" is "help", "/helpme" is not.
    return std::equal(argument.begin(), argument.end(), name.begin(), name.end(),
                      [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b; });
}

bool IsAnyOf(std::string_view argument, std::initializer_list<std::string_view> names) {
    return std::any_of(names.begin(), names.end(),
                       [argument](std::string_view name) { return IsOption(argument, name); });
}

// The C runtime's arguments are in the ANSI code page; the program's texts are UTF-8.
std::string FromAnsi(std::string_view text) {
    // MultiByteToWideChar fails on a length of zero, so empty text never reaches it.
    if (text.empty()) return {};
    // The first call only measures; with an explicit length, no terminator is counted.
    const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return ToNarrow(wide);
}

std::string HelpText(const TProgramAbout& about) {
    return "Usage: " + about.name + " [options]\n" + about.description +
           "\n\n"
           "Options:\n"
           "  /?, -h, --help    Displays this help and exits.\n"
           "  -v, --version     Displays the version and exits.\n";
}

}  // namespace

TCommandLine ReadCommandLine(int argc, char** argv, const TProgramAbout& about) {
    // With argc 0 the range is empty instead of starting past its end.
    const std::vector<std::string_view> arguments(argv + std::min(argc, 1), argv + argc);
    // Help is sought through all arguments before version, so "-v /?" gives help.
    for (const std::string_view argument : arguments)
        if (IsAnyOf(argument, {"?", "h", "help"})) return {TCommandLineRequest::Help, HelpText(about)};
    for (const std::string_view argument : arguments)
        if (IsAnyOf(argument, {"v", "version"}))
            return {TCommandLineRequest::Version, about.name + " " + about.version};
    // Whatever comes this far is invalid, and only the first argument is quoted.
    if (!arguments.empty()) {
        const std::string_view first = arguments.front();
        const bool option = first.starts_with('-') || first.starts_with('/');
        return {TCommandLineRequest::Invalid, (option ? "Unknown option '" : "It takes no arguments ('") +
                                                  FromAnsi(first) + (option ? "'." : "').") + " " + about.name +
                                                  " /? lists its options."};
    }
    return {};
}

int AnswerCommandLine(const TCommandLine& commandLine) {
    if (commandLine.request == TCommandLineRequest::Run) return 0;
    const bool invalid = commandLine.request == TCommandLineRequest::Invalid;
    const std::wstring title = ApplicationTitleFromPath(ExecutablePath());
    MessageBoxW(nullptr, ToOleString(commandLine.text).c_str(), title.c_str(),
                MB_OK | (invalid ? MB_ICONERROR : MB_ICONINFORMATION));
    // Help and version return 0 just as Run does, so only the request tells them apart.
    return invalid ? 2 : 0;
}
