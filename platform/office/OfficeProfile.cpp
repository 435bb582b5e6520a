/*
 * Works out the profile path from environment variables, with the temporary directory as last
 * resort, and creates nothing on disk.
 */
#include "OfficeProfile.h"

#include <cstdlib>
#include <filesystem>

namespace office {

std::string DefaultProfileDir() {
    // Empty counts as unset; a set value is returned unchanged, without the slideremote
    // subfolders.
    if (const char* own = std::getenv("SLIDEREMOTE_OFFICE_PROFILE"); own && *own) return own;
    std::filesystem::path cache;
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg)
        cache = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        cache = std::filesystem::path(home) / ".cache";
    else
        cache = std::filesystem::temp_directory_path();
    return (cache / "slideremote" / "office-profile").string();
}

}  // namespace office
