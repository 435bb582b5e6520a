// /RegServer and /UnregServer: the server's class and "PowerPoint.Application"
// in the current user's classes (or the machine's, for all users), never over
// another program's registration.
#pragma once

#include <string>

namespace hostserver {

enum class ProgIdClaim {
    Registered,     // "PowerPoint.Application" now leads to this server
    HeldByAnother,  // another program holds it; this server's class alone is registered
};

// Where a registration goes: the current user's classes, or the machine's,
// which every user sees (an installer for all users, with the right to write them).
enum class RegistrationScope { CurrentUser, AllUsers };

// Registers the server at exePath in the scope's classes: its own class always
// (no other program has it), "PowerPoint.Application" only where no other
// program holds that ProgID for this user or for the machine. Where another
// does, an earlier claim of ours on it is withdrawn, so that a presentation
// program installed after us is never hidden. Throws RegistryError.
ProgIdClaim RegisterServer(const std::wstring& exePath, RegistrationScope scope = RegistrationScope::CurrentUser);

// Removes what RegisterServer wrote, in either scope, and nothing else: a key goes only where
// it names this server's class as its owner. Throws RegistryError.
void UnregisterServer();

}  // namespace hostserver
