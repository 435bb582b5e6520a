// The owner of one open registry key, closed when it goes, and the few
// registry operations that the host's registration and its review need.
#pragma once

#include "platform/ole/OleAutomation.h"
#include "platform/ole/WindowsOwners.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace hosts::registry {

// A registry call that failed, with its Win32 code.
class RegistryError : public std::runtime_error {
public:
    RegistryError(const std::string& what, LONG code) : std::runtime_error(what), code_(code) {}
    LONG Code() const noexcept { return code_; }

private:
    LONG code_;
};

class RegistryKey {
public:
    RegistryKey() noexcept = default;

    // The key for reading, or an empty one where it does not exist. view:
    // KEY_WOW64_32KEY or KEY_WOW64_64KEY for one of the two views of a
    // 64-bit system, 0 for the process's own.
    static RegistryKey Open(HKEY root, const std::wstring& path, REGSAM view = 0);
    // The key for writing, made where it does not exist; throws RegistryError.
    static RegistryKey Create(HKEY root, const std::wstring& path);
    // The key for writing where it exists, or an empty one.
    static RegistryKey OpenForWriting(HKEY root, const std::wstring& path);

    explicit operator bool() const noexcept { return static_cast<bool>(key_); }
    HKEY Get() const noexcept { return key_.Get(); }

    // A string value (name null: the key's default value), or nothing where it
    // is absent or not a string; a REG_EXPAND_SZ comes with its environment
    // variables expanded.
    std::optional<std::wstring> ReadString(const wchar_t* name) const;
    // Throws RegistryError.
    void WriteString(const wchar_t* name, const std::wstring& value) const;
    // A value that is absent is fine. Throws RegistryError.
    void DeleteValue(const wchar_t* name) const;

private:
    explicit RegistryKey(UniqueHkey key) noexcept : key_(std::move(key)) {}
    UniqueHkey key_;
};

// The default value of root\path, or nothing.
std::optional<std::wstring> ReadDefault(HKEY root, const std::wstring& path);
// Deletes root\path with everything under it; a key that is absent is fine.
// Throws RegistryError.
void DeleteKeyTree(HKEY root, const std::wstring& path);

}  // namespace hosts::registry
