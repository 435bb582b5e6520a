// The processes of a COM server test: slideremote-host.exe found, waited for
// and killed from outside, and programs run to their end.
#pragma once

#include "platform/ole/OleAutomation.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace comservertest {

// The path of a file beside this test program.
std::wstring BesideThisProgram(const std::wstring& fileName);
// The command line of this test program, for a second client.
std::wstring ThisProgram();

// Runs a command line to its end; its exit code, or nothing when it did not
// start or did not end within the time.
std::optional<DWORD> RunToEnd(const std::wstring& commandLine, DWORD timeoutMs = 30000);

// A program's exit code and what it wrote to its output (UTF-8).
struct Finished {
    std::optional<DWORD> code;
    std::string output;
};
// Runs a command line to its end with its output into a pipe.
Finished RunToEndWithOutput(const std::wstring& commandLine, DWORD timeoutMs = 30000);

// The server's wait for its client, shortened for the servers started while
// this lives (they inherit the environment of whoever starts them).
class ShortClientWait {
public:
    explicit ShortClientWait(const wchar_t* milliseconds) { SetEnvironmentVariableW(kVariable, milliseconds); }
    ~ShortClientWait() { SetEnvironmentVariableW(kVariable, nullptr); }
    ShortClientWait(const ShortClientWait&) = delete;
    ShortClientWait& operator=(const ShortClientWait&) = delete;

private:
    static constexpr const wchar_t* kVariable = L"SLIDEREMOTE_HOST_CLIENT_WAIT_MS";
};

// Ids of the running slideremote-host.exe processes.
std::vector<DWORD> HostServerProcesses();
// True once none runs, false when one still runs at the end of the time.
bool WaitUntilNoHostServer(DWORD timeoutMs = 10000);
// True when the process has ended within the time.
bool WaitForExit(DWORD processId, DWORD timeoutMs = 10000);
// Ends the process at once, as a crash would.
bool Kill(DWORD processId);

// Polls until the condition holds; false when it still does not at the end of the time.
bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs = 10000);

}  // namespace comservertest
