// Which presentation host serves "PowerPoint.Application" in this process.
#pragma once

#include "Backend.h"
#include "OfficeModule.h"

#include <functional>
#include <memory>
#include <string_view>

namespace classes {

// Makes the backend of a new host; called each time a host starts (the first
// CoCreateInstance, and the first after a Quit), never while one runs.
//
// Contract: returns a backend that is ready to answer, or throws
// pphost::HostError with the reason it cannot start (CoCreateInstance then
// fails with that code). Otherwise it returns the built-in model, with the host's
// window attached when a QApplication exists (console programs and tests run
// without one and get no window). The office host comes from its module
// (slideremote-office.so, in ../lib/slideremote beside the executable's
// folder), loaded on the first call that wants
// it: it serves when it loads and says LibreOffice Impress is installed.
// SLIDEREMOTE_HOST=builtin|office pins the choice; pinned to the office, a
// module that cannot be loaded fails with CO_E_SERVER_EXEC_FAILURE and the
// loader's reason, where unpinned the built-in host serves instead.
std::unique_ptr<pphost::Backend> MakeHostBackend();

// The built-in model, with the host's window attached when a QApplication exists.
std::unique_ptr<pphost::Backend> MakeBuiltInBackend();

// The same choice for a SLIDEREMOTE_HOST value ("" when unset), with the
// office module officeModule gives (asked only when the office may serve).
std::unique_ptr<pphost::Backend> ChooseHostBackend(std::string_view choice,
                                                   const std::function<const OfficeModule&()>& officeModule);

}  // namespace classes
