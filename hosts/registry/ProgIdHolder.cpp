/*
 * Decides who holds a ProgID by following registry keys down to a server file on disk. HolderOf
 * opens the ProgID's key, finds the class it leads to, and answers Us when both the owner value
 * and the class are ours. Otherwise it looks up that class's server command and lets
 * ServerFileExists tell a working program from a leftover. Nothing here writes to the registry.
 */
#include "hosts/registry/ProgIdHolder.h"

#include "hosts/registry/RegistryKey.h"

namespace hosts::registry {
namespace {

bool IsFile(const std::wstring& path) {
    if (path.empty()) return false;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The class's server command in place, from either view of a 64-bit system
// (a 32-bit program's classes are in the other one), or nothing.
std::optional<std::wstring> ServerOf(const Classes& place, const std::wstring& clsid) {
    // The process's own view comes first, and within a view LocalServer32 goes before
    // InprocServer32. A key that does not open reads as nothing, so the search just moves on.
    for (const REGSAM view : {REGSAM{0}, REGSAM{KEY_WOW64_64KEY}, REGSAM{KEY_WOW64_32KEY}}) {
        for (const wchar_t* kind : {L"\\LocalServer32", L"\\InprocServer32"}) {
            const RegistryKey key = RegistryKey::Open(place.root, place.ClassKey(clsid) + kind, view);
            if (auto command = key.ReadString(nullptr); command && !command->empty()) return command;
        }
    }
    return std::nullopt;
}

// The class a ProgID's key leads to: its CLSID, or its current version's.
std::optional<std::wstring> ClassOf(const Classes& place, const std::wstring& progId) {
    if (auto clsid = ReadDefault(place.root, place.ProgIdKey(progId) + L"\\CLSID")) return clsid;
    // Follows one step of CurVer. A CurVer that names the ProgID itself is skipped, since its
    // CLSID was already found absent.
    if (auto current = ReadDefault(place.root, place.ProgIdKey(progId) + L"\\CurVer");
        current && !current->empty() && *current != progId)
        return ReadDefault(place.root, place.ProgIdKey(*current) + L"\\CLSID");
    return std::nullopt;
}

}  // namespace

bool ServerFileExists(const std::wstring& command) {
    std::size_t start = command.find_first_not_of(L" \t");
    if (start == std::wstring::npos) return false;
    if (command[start] == L'"') {
        const std::size_t end = command.find(L'"', start + 1);
        return end != std::wstring::npos && IsFile(command.substr(start + 1, end - start - 1));
    }
    // Tries the shortest prefix first: C:\Program Files\x\x.exe /automation is tested as
    // C:\Program, then as C:\Program Files\x\x.exe. The last try is the whole text.
    for (std::size_t end = command.find(L' ', start);; end = command.find(L' ', end + 1)) {
        if (IsFile(command.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start))) return true;
        if (end == std::wstring::npos) return false;
    }
}

ProgIdHolding HolderOf(const Classes& place, const std::wstring& progId, const std::wstring& ourClsid) {
    ProgIdHolding holding;
    const RegistryKey key = RegistryKey::Open(place.root, place.ProgIdKey(progId));
    if (!key) return holding;
    holding.clsid = ClassOf(place, progId).value_or(L"");
    // Both must match: a key that still carries our owner value but leads to another class counts
    // as that class's.
    if (key.ReadString(kOwnerValue) == ourClsid && holding.clsid == ourClsid) {
        holding.holder = Holder::Us;
        holding.scope = key.ReadString(kScopeValue).value_or(L"");
        return holding;
    }
    auto server = ServerOf(place, holding.clsid);
    // The class may be registered for the machine while the ProgID is the user's. For the
    // machine's own place this would repeat the same search.
    if (!server && place.root != MachineClasses().root) server = ServerOf(MachineClasses(), holding.clsid);
    holding.server = server.value_or(L"");
    holding.holder =
        !holding.clsid.empty() && ServerFileExists(holding.server) ? Holder::Program : Holder::BrokenProgram;
    return holding;
}

}  // namespace hosts::registry
