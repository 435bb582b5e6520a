/*
 * Chooses the backend for a new host from the SLIDEREMOTE_HOST value, the office module and the
 * presence of a QApplication. A null variable becomes "" before it is compared, and any value but
 * "builtin" lets the office module be asked for.
 */
#include "HostSelection.h"

#include "HostWindow.h"
#include "MemoryBackend.h"
#include "MessageText.h"

#include <QApplication>

#include <cstdlib>
#include <string>
#include <string_view>

namespace classes {

std::unique_ptr<pphost::Backend> MakeHostBackend() {
    const char* pinned = std::getenv("SLIDEREMOTE_HOST");
    const std::string_view choice = pinned ? pinned : "";
    // Loaded only when the office may serve.
    return ChooseHostBackend(choice, []() -> const OfficeModule& { return InstalledOfficeModule(); });
}

std::unique_ptr<pphost::Backend> ChooseHostBackend(std::string_view choice,
                                                   const std::function<const OfficeModule&()>& officeModule) {
    // The office host serves the ProgID when LibreOffice Impress is installed,
    // as installing the real host registers it.
    if (choice != "builtin") {
        const bool required = choice == "office";
        const OfficeModule& module = officeModule();
        // Only the pinned office makes a missing module an error; otherwise OfficeInstalled() is
        // false for it and the built-in host serves.
        if (required && !module.Loaded()) {
            const std::string description =
                rules::WithFullStop("Office : the office host cannot be loaded: " + module.failure);
            ReportStartFailure(description);
            throw pphost::HostError(office::kServerExecFailure, description);
        }
        if (required || module.OfficeInstalled()) return module.MakeBackend();
    }
    return MakeBuiltInBackend();
}

std::unique_ptr<pphost::Backend> MakeBuiltInBackend() {
    // Checked at each call, so a QApplication must exist before the host starts for it to get a
    // window.
    if (QApplication::instance()) return pphost::window::MakeWindowedBackend();
    return std::make_unique<pphost::MemoryBackend>();
}

}  // namespace classes
