// Which presentation host serves "PowerPoint.Application" in this process.
#pragma once

#include "Backend.h"

#include <memory>

namespace classes {

// Makes the backend of a new host; called each time a host starts (the first
// CoCreateInstance, and the first after a Quit), never while one runs.
//
// Contract: returns a backend that is ready to answer, or throws
// pphost::HostError with the reason it cannot start (CoCreateInstance then
// fails with that code). Today it returns the built-in model, with the host's
// window attached when a QApplication exists (console programs and tests run
// without one and get no window). A host that needs an outside program (an
// office suite) is chosen here when it is installed; the environment variable
// SLIDEREMOTE_HOST=builtin|office pins the choice.
std::unique_ptr<pphost::Backend> MakeHostBackend();

}  // namespace classes
