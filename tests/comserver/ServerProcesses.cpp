#include "tests/comserver/ServerProcesses.h"

#include "platform/ole/WindowsOwners.h"
#include "platform/vcl/ExecutablePath.h"

#include <tlhelp32.h>

#include <cwctype>

namespace comservertest {
namespace {

bool SameFileName(const wchar_t* a, const wchar_t* b) {
    for (; *a && *b; ++a, ++b)
        if (std::towlower(*a) != std::towlower(*b)) return false;
    // The loop stops at the end of the shorter name, so only names that end together match:
    // "a.exe" against "a.exe2" compares 0 with '2' and fails.
    return *a == *b;
}

}  // namespace

std::wstring ThisProgram() {
    return ExecutablePath();
}

std::wstring BesideThisProgram(const std::wstring& fileName) {
    const std::wstring self = ThisProgram();
    // The separator stays in the prefix; with none found, npos + 1 wraps to 0 and the bare file
    // name results.
    return self.substr(0, self.find_last_of(L"\\/") + 1) + fileName;
}

std::optional<DWORD> RunToEnd(const std::wstring& commandLine, DWORD timeoutMs) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into its command line buffer, so it gets a copy.
    std::wstring writable = commandLine;
    if (!CreateProcessW(nullptr, writable.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return std::nullopt;
    const UniqueHandle processHandle(process.hProcess);
    const UniqueHandle threadHandle(process.hThread);
    if (WaitForSingleObject(processHandle.Get(), timeoutMs) != WAIT_OBJECT_0) {
        // A program that overran its time is not left running; the caller gets nothing, never this
        // 99.
        TerminateProcess(processHandle.Get(), 99);
        return std::nullopt;
    }
    DWORD code = 0;
    if (!GetExitCodeProcess(processHandle.Get(), &code)) return std::nullopt;
    return code;
}

Finished RunToEndWithOutput(const std::wstring& commandLine, DWORD timeoutMs) {
    Finished finished;
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    UniqueHandle readEnd;
    UniqueHandle writeEnd;
    if (!CreatePipe(readEnd.Put(), writeEnd.Put(), &inherited, 0)) return finished;
    SetHandleInformation(readEnd.Get(), HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd.Get();
    startup.hStdError = writeEnd.Get();
    PROCESS_INFORMATION process{};
    std::wstring writable = commandLine;
    if (!CreateProcessW(nullptr, writable.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process))
        return finished;
    const UniqueHandle processHandle(process.hProcess);
    const UniqueHandle threadHandle(process.hThread);
    writeEnd.Reset();  // the child's copy alone is left: the pipe ends with the child
    if (WaitForSingleObject(processHandle.Get(), timeoutMs) != WAIT_OBJECT_0) {
        TerminateProcess(processHandle.Get(), 99);
        return finished;
    }
    // A line or two: it fits the pipe, so the child never waited for this read.
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(readEnd.Get(), buffer, sizeof buffer, &read, nullptr) && read > 0)
        finished.output.append(buffer, read);
    DWORD code = 0;
    if (GetExitCodeProcess(processHandle.Get(), &code)) finished.code = code;
    return finished;
}

std::vector<DWORD> HostServerProcesses() {
    std::vector<DWORD> ids;
    // A failed snapshot is INVALID_HANDLE_VALUE rather than null, hence the conversion before the
    // test.
    const UniqueHandle snapshot(HandleOrNull(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0)));
    if (!snapshot) return ids;
    PROCESSENTRY32W entry{};
    // Process32FirstW fails unless the size is set beforehand.
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot.Get(), &entry); more; more = Process32NextW(snapshot.Get(), &entry)) {
        const wchar_t* name = entry.szExeFile;
        // Keeps what follows the last separator, so an entry that carries a full path matches too.
        for (const wchar_t* c = entry.szExeFile; *c; ++c)
            if (*c == L'\\' || *c == L'/') name = c + 1;
        if (SameFileName(name, L"slideremote-host.exe")) ids.push_back(entry.th32ProcessID);
    }
    return ids;
}

bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs) {
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    for (;;) {
        // Tested before the clock, so the condition is checked at least once, even with a timeout
        // of 0.
        if (condition()) return true;
        if (GetTickCount64() >= end) return false;
        Sleep(5);
    }
}

bool WaitUntilNoHostServer(DWORD timeoutMs) {
    return WaitUntil([] { return HostServerProcesses().empty(); }, timeoutMs);
}

bool WaitForExit(DWORD processId, DWORD timeoutMs) {
    const UniqueHandle process(OpenProcess(SYNCHRONIZE, FALSE, processId));
    if (!process) return true;  // gone already
    return WaitForSingleObject(process.Get(), timeoutMs) == WAIT_OBJECT_0;
}

bool Kill(DWORD processId) {
    const UniqueHandle process(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, processId));
    if (!process || !TerminateProcess(process.Get(), 9)) return false;
    // TerminateProcess returns before the process is gone; waiting, which needs SYNCHRONIZE, lets
    // the caller's next call meet a dead server.
    return WaitForSingleObject(process.Get(), 10000) == WAIT_OBJECT_0;
}

}  // namespace comservertest
