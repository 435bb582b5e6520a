// Where the office keeps its user profile: a folder of this program's own,
// so that the user's own office settings are never touched.
#pragma once

#include <string>

namespace office {

// $SLIDEREMOTE_OFFICE_PROFILE, else $XDG_CACHE_HOME/slideremote/office-profile,
// else ~/.cache/slideremote/office-profile.
std::string DefaultProfileDir();

}  // namespace office
