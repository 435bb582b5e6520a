// Which presentation host serves "PowerPoint.Application" in this process.
#pragma once

#include "hosts/Backend.h"
#include "hosts/selection/OfficeModule.h"
#include "platform/vcl/HostCallWait.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string_view>

namespace hosts::selection {

// Which host answers: the office host where LibreOffice Impress is installed
// (as installing the real host registers it) and the built-in one elsewhere,
// or one of them pinned.
enum class HostChoice { Installed, BuiltIn, Office };

// A SLIDEREMOTE_HOST value that names no host: "Office", a typo. The values
// are matched as they are spelt, in lower case, as the documentation gives them.
class UnknownHostChoice : public std::invalid_argument {
public:
    explicit UnknownHostChoice(std::string_view pin);
};

// SLIDEREMOTE_HOST=builtin|office pins the choice; unset or empty leaves it
// to what is installed; any other value throws UnknownHostChoice, whose
// message names the value and lists the valid ones.
HostChoice HostChoiceFromEnvironment();
// The same for a SLIDEREMOTE_HOST value ("" when unset).
HostChoice HostChoiceFrom(std::string_view pin);

// Whether the built-in host has a window of its own: a program with a
// QApplication asks for one, console programs and tests without one do not.
enum class BuiltInWindow { None, Attached };

// Makes the backend of a new host; called each time a host starts (the first
// CoCreateInstance, and the first after a Quit), never while one runs.
//
// Contract: returns a backend that is ready to answer, or throws
// hosts::HostError with the reason it cannot start (CoCreateInstance then
// fails with that code). The office host comes from its module
// (slideremote-office.so, in ../lib/<multiarch>/slideremote beside the executable's
// folder), loaded on the first call that wants it: unpinned, it serves when
// it loads and says LibreOffice Impress is installed, and the built-in host
// serves otherwise; pinned to the office, a module that cannot be loaded
// fails with CO_E_SERVER_EXEC_FAILURE and the loader's reason. The office
// host's calls wait through wait.
std::unique_ptr<hosts::Backend> MakeHostBackend(HostChoice choice, BuiltInWindow window,
                                                const THostCallWait& wait = {});

// The built-in model, with the host's window attached when asked for.
std::unique_ptr<hosts::Backend> MakeBuiltInBackend(BuiltInWindow window);

// The same choice as MakeHostBackend, with the office module officeModule
// gives (asked only when the office may serve).
std::unique_ptr<hosts::Backend> ChooseHostBackend(HostChoice choice, BuiltInWindow window,
                                                  const std::function<const OfficeModule&()>& officeModule,
                                                  const THostCallWait& wait = {});

}  // namespace hosts::selection
