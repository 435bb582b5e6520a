// The places in the registry that hold classes and ProgIDs, and the values
// by which a key there says that this system's host wrote it.
#pragma once

#include "platform/ole/OleAutomation.h"

#include <string>

namespace hosts::registry {

// Where a registration goes: the current user's classes, or the machine's,
// which every user sees (an installer for all users, with the right to write them).
enum class RegistrationScope { CurrentUser, AllUsers };

// One place that holds classes, as a root key and the path to them.
struct Classes {
    HKEY root;
    std::wstring prefix;

    std::wstring ProgIdKey(const std::wstring& progId) const { return prefix + progId; }
    std::wstring ClassKey(const std::wstring& clsid) const { return prefix + L"CLSID\\" + clsid; }
};

// HKCU\Software\Classes.
const Classes& UserClasses();
// HKLM\Software\Classes.
const Classes& MachineClasses();
// HKEY_CLASSES_ROOT, what CLSIDFromProgID and CoCreateInstance read: on
// Windows the user's classes over the machine's, under Wine the machine's alone.
const Classes& ClassesView();
// The classes of one scope.
const Classes& ClassesOf(RegistrationScope scope);

// The value by which a key says that this system's host wrote it: its class.
inline constexpr wchar_t kOwnerValue[] = L"RegisteredBy";
// The value that names the scope of the registration that wrote a key:
// kScopeUser or kScopeMachine. The user's registration copied into a view
// that does not show the user's classes (Wine) says kScopeUser there too.
inline constexpr wchar_t kScopeValue[] = L"RegisteredFor";
inline constexpr wchar_t kScopeUser[] = L"CurrentUser";
inline constexpr wchar_t kScopeMachine[] = L"AllUsers";

const wchar_t* ScopeName(RegistrationScope scope);

}  // namespace hosts::registry
