// The one place the tests choose their presentation host: the built-in one,
// whatever SLIDEREMOTE_HOST says and also where an office host is installed.
#pragma once

#include "HostRegistration.h"
#include "HostSelection.h"

namespace testhost {

// The built-in host under "PowerPoint.Application", registered as the
// program registers its hosts, for as long as the result lives.
inline ole::ScopedClassRegistration RegisterBuiltInHost() {
    return classes::RegisterHosts(&classes::MakeBuiltInBackend);
}

}  // namespace testhost
