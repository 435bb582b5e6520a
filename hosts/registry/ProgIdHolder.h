// Who holds a ProgID in one place of the registry: nobody, this system's
// host, a real program (its server file is there), or a registration left
// behind by a program whose server file is gone.
#pragma once

#include "hosts/registry/Classes.h"

#include <optional>
#include <string>

namespace hosts::registry {

enum class Holder { Nobody, Us, Program, BrokenProgram };

struct ProgIdHolding {
    Holder holder = Holder::Nobody;
    std::wstring clsid;   // the class the ProgID leads to (another's, for Program and BrokenProgram)
    std::wstring server;  // that class's server as registered, or empty where it has none
    // For Us: the scope whose registration wrote the key (kScopeUser or kScopeMachine).
    std::wstring scope;
};

// The holder of progId in place. Another program's class is looked up in
// place and then in the machine's classes (both views on a 64-bit system),
// as the system's view does. ourClsid: this system's host class.
ProgIdHolding HolderOf(const Classes& place, const std::wstring& progId, const std::wstring& ourClsid);

// Whether a LocalServer32 or InprocServer32 command names a file that exists:
// "C:\Program Files\x\x.exe" /automation, or the same unquoted, as CreateProcess
// reads it (the longest prefix up to a blank that is a file).
bool ServerFileExists(const std::wstring& command);

}  // namespace hosts::registry
