// The classes this system registers in the OLE layer's class registry, as
// installing the presentation host registers it in the system registry: the
// program's own code only ever asks for "PowerPoint.Application".
#pragma once

#include "hosts/builtin/Application.h"
#include "hosts/selection/HostSelection.h"
#include "platform/ole/OleLayer.h"

namespace hosts::selection {

// Registers "PowerPoint.Application" served by the host that choice names,
// made each time one starts (MakeHostBackend), with the built-in host's
// window as window says, for as long as the result lives; what it replaced
// comes back after. A host whose calls can keep the program waiting (the
// office's) waits through wait.
platform::ole::ScopedClassRegistration RegisterHosts(HostChoice choice, BuiltInWindow window, THostCallWait wait = {});

}  // namespace hosts::selection
