// The office host as a loadable module. The program loads it only when the
// office is wanted, so that it starts without LibreOffice's libraries and does
// not pay for loading them when the built-in host serves.
#pragma once

#include "hosts/office/OfficeBackend.h"
#include "hosts/office/OfficeErrors.h"

extern "C" {
// Whether LibreOffice Impress is installed where the module was built against.
using SlideremoteOfficeInstalledFn = bool();
// A new office backend, owned by the caller. Throws hosts::HostError as
// hosts::office::OfficeBackend's constructor does.
using SlideremoteMakeOfficeBackendFn = hosts::Backend*(const hosts::office::OfficeOptions& options);
}

namespace hosts::office {

inline constexpr const char* kPluginFile = "slideremote-office.so";
inline constexpr const char* kInstalledEntry = "SlideremoteOfficeInstalled";
inline constexpr const char* kMakeBackendEntry = "SlideremoteMakeOfficeBackend";
// The page job's module (hosts/office/inside), beside this one.
inline constexpr const char* kPageJobFile = "slideremote-office-inside.so";

}  // namespace hosts::office
