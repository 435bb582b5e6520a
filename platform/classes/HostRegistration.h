// The classes this system registers in the OLE layer's class registry, as
// installing the presentation host registers it in the system registry: the
// program's own code only ever asks for "PowerPoint.Application".
#pragma once

#include "Application.h"
#include "OleLayer.h"

namespace classes {

// Registers "PowerPoint.Application" served by the presentation host that
// MakeHostBackend chooses each time one starts, for as long as the result
// lives; what it replaced comes back after.
ole::ScopedClassRegistration RegisterHosts();
// The same, with the host's backend made by makeBackend (the tests pin the
// built-in host with MakeBuiltInBackend).
ole::ScopedClassRegistration RegisterHosts(pphost::BackendMaker makeBackend);

}  // namespace classes
