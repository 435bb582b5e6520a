// The slow host of the window tests (slowhost.exe), registered under
// "PowerPoint.Application" while a test runs, and what the tests read of it
// and of the program's boxes.
#pragma once

#include "platform/ole/WindowsOwners.h"
#include "platform/vcl/HostWait.h"
#include "tests/support/CommandChains.h"
#include "tests/wingui/Driver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace slowhost {

inline const std::wstring kProgram = SLIDEREMOTE_EXE;
inline const std::wstring kSlowHost = SLOWHOST_EXE;
inline constexpr wchar_t kSlowHostClsid[] = L"{5D0E7A4C-3B19-4F62-9A8E-1C7B2D4F6E83}";
// Another class of the same host, for a test that kills it: Wine's COM keeps
// a killed server's class registered, and every later start of that class
// fails with "RPC server unavailable" until its wineserver ends.
inline constexpr wchar_t kKilledHostClsid[] = L"{5D0E7A4C-3B19-4F62-9A8E-1C7B2D4F6E84}";
// And one for a test that leaves its host to be killed.
inline constexpr wchar_t kStoppedHostClsid[] = L"{5D0E7A4C-3B19-4F62-9A8E-1C7B2D4F6E85}";
// And one for a test whose program ends while its host hangs in a call of the program's.
inline constexpr wchar_t kLeftHostClsid[] = L"{5D0E7A4C-3B19-4F62-9A8E-1C7B2D4F6E86}";
inline constexpr wchar_t kProgId[] = L"PowerPoint.Application";
// How long the slow member waits at most; each test lets it go as soon as it has looked.
inline constexpr int kDelayMs = 3000;

inline bool WriteDefault(const std::wstring& path, const std::wstring& value) {
    UniqueHkey key;
    if (RegCreateKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, key.Put(), nullptr) !=
        ERROR_SUCCESS) {
        return false;
    }
    return RegSetValueExW(key.Get(), nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                          static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

inline bool KeyExists(const std::wstring& path) {
    UniqueHkey key;
    return RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, key.Put()) == ERROR_SUCCESS;
}

inline std::wstring ReadDefault(const std::wstring& path) {
    wchar_t value[128] = {};
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_CLASSES_ROOT, path.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
        return {};
    return value;
}

class SlowHostFixture : public testing::Test {
protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        folder_ = std::wstring(temp) + L"slideremote-slowhost";
        CreateDirectoryW(folder_.c_str(), nullptr);
        DeleteFileW(File(L"calls.txt").c_str());
        SetControl("");
        // Only where no presentation program has the ProgID (or a run of these
        // tests that was cut short left it): never over a real one.
        const std::wstring holder = KeyExists(kProgId) ? ReadDefault(std::wstring(kProgId) + L"\\CLSID") : L"";
        ASSERT_TRUE(holder.empty() || holder == kSlowHostClsid || holder == kKilledHostClsid ||
                    holder == kStoppedHostClsid || holder == kLeftHostClsid)
            << "another program holds PowerPoint.Application";
        registered_ = true;
        const std::wstring classArgument = clsid_ == kSlowHostClsid ? L"" : L" " + clsid_;
        ASSERT_TRUE(WriteDefault(L"CLSID\\" + clsid_ + L"\\LocalServer32",
                                 L"\"" + kSlowHost + L"\" \"" + folder_ + L"\"" + classArgument));
        ASSERT_TRUE(WriteDefault(std::wstring(kProgId) + L"\\CLSID", clsid_));
    }
    void TearDown() override {
        // A host that outlived its client (a failed test) is let go, and goes
        // with the test: killed, its class would stay registered under Wine.
        SetControl("");
        if (const DWORD pid = HostProcessId()) {
            if (const UniqueHandle process{OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid)}) {
                if (WaitForSingleObject(process.Get(), 5000) != WAIT_OBJECT_0) TerminateProcess(process.Get(), 1);
            }
        }
        if (!registered_) return;
        RegDeleteTreeW(HKEY_CLASSES_ROOT, kProgId);
        RegDeleteTreeW(HKEY_CLASSES_ROOT, (L"CLSID\\" + clsid_).c_str());
    }

    std::filesystem::path File(const wchar_t* name) const { return std::filesystem::path(folder_) / name; }

    // Says what the host does from its next call on (see SlowHost.cpp).
    void SetControl(const std::string& text) const { std::ofstream(File(L"control.txt"), std::ios::trunc) << text; }

    // The host's log, line by line.
    std::vector<std::string> Calls() const {
        std::vector<std::string> lines;
        std::ifstream file(File(L"calls.txt"));
        for (std::string line; std::getline(file, line);) {
            if (line.rfind("pid ", 0) != 0) lines.push_back(line);
        }
        return lines;
    }
    // The host that started last.
    DWORD HostProcessId() const {
        std::ifstream file(File(L"calls.txt"));
        DWORD pid = 0;
        for (std::string line; std::getline(file, line);) {
            if (line.rfind("pid ", 0) == 0) pid = static_cast<DWORD>(std::stoul(line.substr(4)));
        }
        return pid;
    }
    // Waits until the log holds that many lines; true when it does.
    bool WaitForCalls(std::size_t count, DWORD milliseconds = 15000) const {
        return WaitFor([&] { return Calls().size() >= count; }, milliseconds);
    }
    std::string LastCall() const {
        const std::vector<std::string> calls = Calls();
        return calls.empty() ? std::string() : calls.back();
    }
    bool Pending() const {
        const std::vector<std::string> calls = Calls();
        return !calls.empty() && calls.back().rfind("begin ", 0) == 0;
    }

    // Starts the program and, through Button1, the slow host.
    void Start(Program& program) const {
        ASSERT_TRUE(program.Started());
        PostMessageW(program.Controls().at(Button1), BM_CLICK, 0, 0);
        ASSERT_TRUE(WaitForCalls(1)) << "the slow host never started";
        ASSERT_EQ(Calls().front(), "create");
    }
    // Posts a click on Button3 ("Добавить презентацию") and waits until its
    // Presentations.Add reaches the host, which holds it.
    // More of the host's control (a failure) may come with it.
    void StartSlowAdd(const Program& program, const std::string& control = "") const {
        const std::size_t before = Calls().size();
        SetControl("delay Add " + std::to_string(kDelayMs) + "\n" + control);
        PostMessageW(program.Controls().at(Button3), BM_CLICK, 0, 0);
        ASSERT_TRUE(WaitForCalls(before + 3)) << "Add never began";
        ASSERT_EQ(Calls().back(), "begin Add");
    }

    std::wstring folder_;
    // The class registered for the test (before SetUp).
    std::wstring clsid_ = kSlowHostClsid;
    bool registered_ = false;
};

// The members the host saw begin, from the index given on; each call must have
// ended before the next began.
inline std::vector<std::string> MembersInTurn(const std::vector<std::string>& calls, std::size_t from) {
    std::vector<std::string> members;
    std::string open;
    for (std::size_t i = from; i < calls.size(); ++i) {
        const std::string& line = calls[i];
        if (line.rfind("begin ", 0) == 0) {
            EXPECT_EQ(open, "") << "a call of " << line.substr(6) << " inside " << open << ", line " << i;
            open = line.substr(6);
            members.push_back(open);
        } else if (line.rfind("end ", 0) == 0) {
            EXPECT_EQ(line.substr(4), open) << "line " << i;
            open.clear();
        } else if (line == "create") {
            members.push_back(line);
        }
    }
    return members;
}

inline std::vector<std::string> Chains(std::initializer_list<const char*> commands) {
    std::vector<std::string> members;
    for (const char* command : commands) {
        if (std::string(command) == "StartHost") {
            members.push_back("create");
            continue;
        }
        for (const std::string& member : testhost::MembersOf(command)) members.push_back(member);
    }
    return members;
}

// The error box's text, once one shows; empty when none does.
inline std::wstring BoxText(const Program& program) {
    HWND box = nullptr;
    if (!WaitFor([&] { return (box = program.ErrorBox()) != nullptr; })) return {};
    wchar_t text[1024] = {};
    GetDlgItemTextW(box, 0xFFFF, text, 1024);
    return text;
}

inline void CloseBox(const Program& program) {
    if (HWND box = program.ErrorBox()) PostMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
}

// The box that asks whether to wait longer for the host, and its choices.
struct ButtonSearch {
    std::wstring text;
    HWND found = nullptr;
};

inline BOOL CALLBACK FindButton(HWND window, LPARAM parameter) {
    auto* search = reinterpret_cast<ButtonSearch*>(parameter);
    if (ClassOf(window) == L"Button" && TextOf(window) == search->text) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// The button of a box that bears that text, if the box has one.
inline HWND ButtonOf(HWND box, const std::wstring& text) {
    ButtonSearch search{text};
    EnumChildWindows(box, &FindButton, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The box that asks whether to wait longer, shown over the program, if one is.
inline HWND WaitBox(const Program& program) {
    const HWND box = program.ErrorBox();
    return box && ButtonOf(box, Wide(platform::vcl::kWaitLongerChoice)) ? box : nullptr;
}

inline void Choose(HWND box, const char* choice) {
    PostMessageW(ButtonOf(box, Wide(choice)), BM_CLICK, 0, 0);
}

// A close, or the end of the session, that comes while a command still waits
// for the answer to its last call brings the box that asks at once (the host
// logs a call's end before its answer has reached the program): waiting
// longer, what came waits for the command. For a test that polls while it
// closes or ends the session after a command.
inline void WaitLongerIfAsked(const Program& program) {
    if (const HWND box = WaitBox(program)) Choose(box, platform::vcl::kWaitLongerChoice);
}

// The program's exit code once it has ended, a box that asks answered by
// waiting longer; nothing when it did not end.
inline std::optional<DWORD> ExitWaitingLongerIfAsked(Program& program) {
    WaitFor(
        [&] {
            WaitLongerIfAsked(program);
            return !program.Running();
        },
        15000);
    return program.WaitForExit(0);
}

}  // namespace slowhost
