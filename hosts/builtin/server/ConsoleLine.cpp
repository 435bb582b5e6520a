#include "hosts/builtin/server/ConsoleLine.h"

#include "platform/ole/TextConversion.h"
#include "platform/ole/WindowsOwners.h"

#include <string>

namespace hosts::builtin::server {
namespace {

void Write(HANDLE out, const std::wstring& line) {
    DWORD mode = 0;
    DWORD written = 0;
    if (GetConsoleMode(out, &mode)) {
        WriteConsoleW(out, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
        return;
    }
    // A pipe or a file: UTF-8, whatever the code pages.
    const std::string text = ToNarrow(line);
    if (text.empty()) return;
    WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

}  // namespace

void PrintLine(const std::wstring& text) noexcept {
    try {
        const std::wstring line = text + L"\r\n";
        const HANDLE given = GetStdHandle(STD_OUTPUT_HANDLE);
        if (given && given != INVALID_HANDLE_VALUE && GetFileType(given) != FILE_TYPE_UNKNOWN) {
            Write(given, line);
            return;
        }
        // The parent's console stays attached until the process ends, soon after.
        if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
        const UniqueHandle console(HandleOrNull(CreateFileW(
            L"CONOUT$", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr)));
        if (console) Write(console.Get(), line);
    } catch (...) {
        // No line, but the exit code still tells.
    }
}

}  // namespace hosts::builtin::server
