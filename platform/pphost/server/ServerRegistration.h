// /RegServer and /UnregServer: the server's class and "PowerPoint.Application"
// in the current user's classes, never over another program's registration.
#pragma once

#include <string>

namespace hostserver {

enum class ProgIdClaim {
    Registered,     // "PowerPoint.Application" now leads to this server
    HeldByAnother,  // another program holds it; this server's class alone is registered
};

// Registers the server at exePath for the current user: its own class always
// (no other program has it), "PowerPoint.Application" only where no other
// program holds that ProgID for this user or for the machine. Where another
// does, an earlier claim of ours on it is withdrawn, so that a presentation
// program installed after us is never hidden. Throws RegistryError.
ProgIdClaim RegisterServer(const std::wstring& exePath);

// Removes what RegisterServer wrote and nothing else: a key goes only where
// it names this server's class as its owner. Throws RegistryError.
void UnregisterServer();

}  // namespace hostserver
