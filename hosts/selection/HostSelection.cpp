#include "hosts/selection/HostSelection.h"

#include "hosts/builtin/MemoryBackend.h"
#include "hosts/builtin/window/HostWindow.h"
#include "hosts/office/OfficeErrors.h"

#include <cstdlib>
#include <string>

namespace classes {

HostChoice HostChoiceFrom(std::string_view pin) {
    if (pin == "builtin") return HostChoice::BuiltIn;
    if (pin == "office") return HostChoice::Office;
    return HostChoice::Installed;
}

HostChoice HostChoiceFromEnvironment() {
    const char* pin = std::getenv("SLIDEREMOTE_HOST");
    return HostChoiceFrom(pin ? pin : "");
}

std::unique_ptr<pphost::Backend> MakeHostBackend(HostChoice choice, BuiltInWindow window, const THostCallWait& wait) {
    // Loaded only when the office may serve.
    return ChooseHostBackend(
        choice, window, []() -> const OfficeModule& { return InstalledOfficeModule(); }, wait);
}

std::unique_ptr<pphost::Backend> ChooseHostBackend(HostChoice choice, BuiltInWindow window,
                                                   const std::function<const OfficeModule&()>& officeModule,
                                                   const THostCallWait& wait) {
    if (choice != HostChoice::BuiltIn) {
        const bool required = choice == HostChoice::Office;
        const OfficeModule& module = officeModule();
        if (required && !module.Loaded()) {
            const pphost::HostError failure =
                office::StartFailure("the office host cannot be loaded: " + module.failure);
            ReportStartFailure(failure.Description());
            throw failure;
        }
        if (required || module.OfficeInstalled()) {
            office::OfficeOptions options;
            options.wait = wait;
            return module.MakeBackend(options);
        }
    }
    return MakeBuiltInBackend(window);
}

std::unique_ptr<pphost::Backend> MakeBuiltInBackend(BuiltInWindow window) {
    if (window == BuiltInWindow::Attached) return pphost::window::MakeWindowedBackend();
    return std::make_unique<pphost::MemoryBackend>();
}

}  // namespace classes
