/*
 * Wraps registry calls with two ways of failing. Opening and reading answer with an empty key or
 * nothing, so lookups can be chained without checks, as ReadDefault does; creating, writing and
 * deleting throw RegistryError with the Win32 code. A UniqueHkey receives the handle and is moved
 * into the RegistryKey, which then owns it.
 */
#include "hosts/registry/RegistryKey.h"

#include <utility>
#include <vector>

namespace hosts::registry {

RegistryKey RegistryKey::Open(HKEY root, const std::wstring& path, REGSAM view) {
    UniqueHkey key;
    // Every failure gives an empty key, refused access included, so the caller cannot tell it from
    // a key that is absent.
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ | view, key.Put()) != ERROR_SUCCESS) return RegistryKey();
    return RegistryKey(std::move(key));
}

RegistryKey RegistryKey::Create(HKEY root, const std::wstring& path) {
    UniqueHkey key;
    const LONG status = RegCreateKeyExW(root, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE,
                                        nullptr, key.Put(), nullptr);
    if (status != ERROR_SUCCESS) throw RegistryError("RegCreateKeyEx", status);
    return RegistryKey(std::move(key));
}

RegistryKey RegistryKey::OpenForWriting(HKEY root, const std::wstring& path) {
    UniqueHkey key;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ | KEY_WRITE, key.Put()) != ERROR_SUCCESS) return RegistryKey();
    return RegistryKey(std::move(key));
}

std::optional<std::wstring> RegistryKey::ReadString(const wchar_t* name) const {
    if (!key_) return std::nullopt;
    DWORD type = 0;
    DWORD bytes = 0;
    // With no buffer the call reports just the type and the size in bytes, which sets the length
    // of the buffer below.
    if (RegQueryValueExW(key_.Get(), name, nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return std::nullopt;
    // One unit more than asked for, so that the text ends in a zero even when the stored one does not.
    std::vector<wchar_t> text(bytes / sizeof(wchar_t) + 1, L'\0');
    DWORD size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    // The type is checked again because the value may have changed since the first call; one that
    // has outgrown the buffer fails here and reads as nothing.
    if (RegQueryValueExW(key_.Get(), name, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size) !=
            ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return std::nullopt;
    // Built from the pointer, the string ends at the first zero, which drops the spare units of
    // the buffer.
    if (type == REG_SZ) return std::wstring(text.data());
    // The first call returns the length needed in characters, ending zero included; the second
    // fills the buffer.
    const DWORD needed = ExpandEnvironmentStringsW(text.data(), nullptr, 0);
    if (needed == 0) return std::nullopt;
    std::vector<wchar_t> expanded(needed, L'\0');
    if (ExpandEnvironmentStringsW(text.data(), expanded.data(), needed) == 0) return std::nullopt;
    return std::wstring(expanded.data());
}

void RegistryKey::WriteString(const wchar_t* name, const std::wstring& value) const {
    // The size is in bytes and counts the ending zero: "ab" is stored as 6 bytes.
    const DWORD bytes = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
    const LONG status =
        RegSetValueExW(key_.Get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()), bytes);
    if (status != ERROR_SUCCESS) throw RegistryError("RegSetValueEx", status);
}

void RegistryKey::DeleteValue(const wchar_t* name) const {
    const LONG status = RegDeleteValueW(key_.Get(), name);
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) throw RegistryError("RegDeleteValue", status);
}

std::optional<std::wstring> ReadDefault(HKEY root, const std::wstring& path) {
    return RegistryKey::Open(root, path).ReadString(nullptr);
}

void DeleteKeyTree(HKEY root, const std::wstring& path) {
    const LONG status = RegDeleteTreeW(root, path.c_str());
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) throw RegistryError("RegDeleteTree", status);
}

}  // namespace hosts::registry
