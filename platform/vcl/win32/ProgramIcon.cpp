/*
 * Loads the program's icon pair on the first call and returns the same pair from then on.
 */
#include "platform/vcl/win32/ProgramIcon.h"

const ProgramIcon& TheProgramIcon() noexcept {
    static const ProgramIcon icon = [] {
        const HINSTANCE instance = GetModuleHandleW(nullptr);
        HICON large = LoadIconW(instance, L"MAINICON");
        if (!large) {
            const auto* system = reinterpret_cast<LPCWSTR>(IDI_APPLICATION);
            return ProgramIcon{LoadIconW(nullptr, system), nullptr};
        }
        // The small one from the same resource, as the system would make it.
        auto* small = static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                                    GetSystemMetrics(SM_CYSMICON), LR_SHARED));
        // Both handles are shared and belong to the system, so no caller may destroy them; small
        // is null if its load failed.
        return ProgramIcon{large, small};
    }();
    return icon;
}
