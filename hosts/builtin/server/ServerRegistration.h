// /RegServer and /UnregServer: the server's class under its own ProgID and
// "PowerPoint.Application", in the current user's classes or (for all users)
// the machine's; never over a real program's registration, and never a key
// or value of another program or of the other scope.
#pragma once

#include "hosts/registry/Classes.h"

#include <string>

namespace hosts::builtin::server {

using hosts::registry::RegistrationScope;

enum class ProgIdClaim {
    Registered,     // "PowerPoint.Application" now leads to this server in the scope
    HeldByAnother,  // another program keeps it; this server's class is registered under its own ProgID alone
};

struct RegistrationResult {
    ProgIdClaim claim;
    std::wstring message;  // what was done and why, one line for the user
};

// Registers the server at exePath in the scope's classes: its class and its
// own ProgID always, "PowerPoint.Application" unless a real program holds
// it in the machine's classes or another program's registration holds it in
// the scope's classes (a registration whose server file is missing holds it
// in the machine's classes for the machine, not for one user). Where it is
// not taken, an earlier claim of ours in the scope is withdrawn. Throws
// hosts::registry::RegistryError.
RegistrationResult RegisterServer(const std::wstring& exePath, RegistrationScope scope);

// Removes what RegisterServer wrote in the scope, and nothing else: a key
// goes only where it names this server's class as its owner and the scope as
// its registration's, and values of ours left in a key that another program
// has since taken over go from it. Returns the line for the user. Throws
// hosts::registry::RegistryError.
std::wstring UnregisterServer(RegistrationScope scope);

}  // namespace hosts::builtin::server
