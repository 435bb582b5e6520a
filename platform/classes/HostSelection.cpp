#include "HostSelection.h"

#include "HostWindow.h"
#include "MemoryBackend.h"

#include <QApplication>

#include <cstdlib>
#include <string_view>

#ifdef SLIDEREMOTE_HAVE_OFFICE
#include "OfficeBackend.h"
#endif

namespace classes {

std::unique_ptr<pphost::Backend> MakeHostBackend() {
    // The office host serves the ProgID when LibreOffice Impress is installed,
    // as installing the real host registers it; SLIDEREMOTE_HOST pins either.
    const char* pinned = std::getenv("SLIDEREMOTE_HOST");
    const std::string_view choice = pinned ? pinned : "";
#ifdef SLIDEREMOTE_HAVE_OFFICE
    if (choice == "office" || (choice != "builtin" && office::OfficeInstalled()))
        return std::make_unique<office::OfficeBackend>();
#else
    if (choice == "office")
        throw pphost::HostError(static_cast<HRESULT>(0x80080005u),  // CO_E_SERVER_EXEC_FAILURE
                                "Office : this program was built without the office host.");
#endif
    if (QApplication::instance()) return pphost::window::MakeWindowedBackend();
    return std::make_unique<pphost::MemoryBackend>();
}

}  // namespace classes
