/*
 * Turns the pin and the wish for a window into a backend. HostChoiceFrom reads the pin;
 * MakeHostBackend passes the process's office module to ChooseHostBackend, which asks for it
 * unless the built-in host is pinned. An office pin ends in an office backend or an exception,
 * while an unpinned choice may fall through to MakeBuiltInBackend.
 */
#include "hosts/selection/HostSelection.h"

#include "hosts/builtin/MemoryBackend.h"
#include "hosts/builtin/window/HostWindow.h"
#include "hosts/office/OfficeErrors.h"

#include <cstdlib>
#include <string>

namespace hosts::selection {

namespace {

// The value as one line of plain text: control characters shown as "?".
std::string Shown(std::string_view pin) {
    std::string shown(pin);
    // The cast keeps bytes from 0x80 up, as in UTF-8 text, from comparing as negative where char
    // is signed and turning into "?".
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return shown;
}

}  // namespace

UnknownHostChoice::UnknownHostChoice(std::string_view pin)
    : std::invalid_argument("SLIDEREMOTE_HOST=" + Shown(pin) +
                            " names no presentation host: the values are builtin (the built-in host) and office "
                            "(LibreOffice Impress), in lower case; unset, the office serves where it is installed") {}

HostChoice HostChoiceFrom(std::string_view pin) {
    if (pin.empty()) return HostChoice::Installed;
    if (pin == "builtin") return HostChoice::BuiltIn;
    if (pin == "office") return HostChoice::Office;
    throw UnknownHostChoice(pin);
}

HostChoice HostChoiceFromEnvironment() {
    const char* pin = std::getenv("SLIDEREMOTE_HOST");
    // getenv gives null when the variable is unset, and a string_view must not be made from null.
    return HostChoiceFrom(pin ? pin : "");
}

std::unique_ptr<hosts::Backend> MakeHostBackend(HostChoice choice, BuiltInWindow window, const THostCallWait& wait) {
    // Loaded only when the office may serve.
    return ChooseHostBackend(
        choice, window, []() -> const OfficeModule& { return InstalledOfficeModule(); }, wait);
}

std::unique_ptr<hosts::Backend> ChooseHostBackend(HostChoice choice, BuiltInWindow window,
                                                  const std::function<const OfficeModule&()>& officeModule,
                                                  const THostCallWait& wait) {
    if (choice != HostChoice::BuiltIn) {
        const bool required = choice == HostChoice::Office;
        const OfficeModule& module = officeModule();
        // Reported here because MakeBackend, which reports its own failures, is not reached
        // without a loaded module.
        if (required && !module.Loaded()) {
            const hosts::HostError failure =
                hosts::office::StartFailure("the office host cannot be loaded: " + module.failure);
            ReportStartFailure(failure.Description());
            throw failure;
        }
        // A pin skips the question whether the office is installed. Unpinned, a module that did
        // not load answers no, and the built-in host serves. Once MakeBackend is called there is
        // no falling back: its exception goes to the caller.
        if (required || module.OfficeInstalled()) {
            hosts::office::OfficeOptions options;
            options.wait = wait;
            return module.MakeBackend(options);
        }
    }
    return MakeBuiltInBackend(window);
}

std::unique_ptr<hosts::Backend> MakeBuiltInBackend(BuiltInWindow window) {
    if (window == BuiltInWindow::Attached) return hosts::builtin::window::MakeWindowedBackend();
    return std::make_unique<hosts::builtin::MemoryBackend>();
}

}  // namespace hosts::selection
