// The one place the tests choose their presentation host: the built-in one,
// whatever SLIDEREMOTE_HOST says and also where an office host is installed.
#pragma once

#include "hosts/selection/HostRegistration.h"

namespace testhost {

// The built-in host under "PowerPoint.Application", registered as the
// program registers its hosts, for as long as the result lives; with its
// window where the test binary has a QApplication to show it.
inline platform::ole::ScopedClassRegistration RegisterBuiltInHost(hosts::selection::BuiltInWindow window) {
    return hosts::selection::RegisterHosts(hosts::selection::HostChoice::BuiltIn, window);
}

}  // namespace testhost
