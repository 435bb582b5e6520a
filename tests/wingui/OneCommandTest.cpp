// One command at a time, in slideremote.exe against a slow host (slowhost.exe,
// registered for these tests only under "PowerPoint.Application"): what
// reaches the window while a host call waits, or while an error box is open
// (clicks sent and posted, a close, the end of the session), waits until that
// command has ended, and the host sees one call at a time, in the order the
// clicks came.
#include "tests/support/CommandChains.h"
#include "tests/wingui/Driver.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace {

const std::wstring kProgram = SLIDEREMOTE_EXE;
const std::wstring kSlowHost = SLOWHOST_EXE;
constexpr wchar_t kSlowHostClsid[] = L"{5D0E7A4C-3B19-4F62-9A8E-1C7B2D4F6E83}";
constexpr wchar_t kProgId[] = L"PowerPoint.Application";
// How long the slow member waits at most; each test lets it go as soon as it has looked.
constexpr int kDelayMs = 3000;

bool WriteDefault(const std::wstring& path, const std::wstring& value) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS) {
        return false;
    }
    const LONG written = RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                        static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    return written == ERROR_SUCCESS;
}

bool KeyExists(const std::wstring& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

std::wstring ReadDefault(const std::wstring& path) {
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
        ASSERT_TRUE(!KeyExists(kProgId) || ReadDefault(std::wstring(kProgId) + L"\\CLSID") == kSlowHostClsid)
            << "another program holds PowerPoint.Application";
        registered_ = true;
        ASSERT_TRUE(WriteDefault(std::wstring(L"CLSID\\") + kSlowHostClsid + L"\\LocalServer32",
                                 L"\"" + kSlowHost + L"\" \"" + folder_ + L"\""));
        ASSERT_TRUE(WriteDefault(std::wstring(kProgId) + L"\\CLSID", kSlowHostClsid));
    }
    void TearDown() override {
        // A host that outlived its client (a failed test) goes with the test.
        if (const DWORD pid = HostProcessId()) {
            if (HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid)) {
                if (WaitForSingleObject(process, 5000) != WAIT_OBJECT_0) TerminateProcess(process, 1);
                CloseHandle(process);
            }
        }
        if (!registered_) return;
        RegDeleteTreeW(HKEY_CLASSES_ROOT, kProgId);
        RegDeleteTreeW(HKEY_CLASSES_ROOT, (std::wstring(L"CLSID\\") + kSlowHostClsid).c_str());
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
    DWORD HostProcessId() const {
        std::ifstream file(File(L"calls.txt"));
        for (std::string line; std::getline(file, line);) {
            if (line.rfind("pid ", 0) == 0) return static_cast<DWORD>(std::stoul(line.substr(4)));
        }
        return 0;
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
    bool registered_ = false;
};

// The members the host saw begin, from the index given on; each call must have
// ended before the next began.
std::vector<std::string> MembersInTurn(const std::vector<std::string>& calls, std::size_t from) {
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

std::vector<std::string> Chains(std::initializer_list<const char*> commands) {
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

// The roads by which a click reaches a button from outside the program.
struct Road {
    const char* name;
    void (*deliver)(HWND window, UINT message, WPARAM wParam);
};

void Send(HWND window, UINT message, WPARAM wParam) {
    SendMessageTimeoutW(window, message, wParam, 0, SMTO_NORMAL, 10000, nullptr);
}
void SendNotify(HWND window, UINT message, WPARAM wParam) {
    SendNotifyMessageW(window, message, wParam, 0);
}
void Post(HWND window, UINT message, WPARAM wParam) {
    PostMessageW(window, message, wParam, 0);
}

constexpr Road kRoads[] = {{"sent", Send}, {"sent without waiting", SendNotify}, {"posted", Post}};

bool Checked(const Program& program) {
    return SendMessageW(program.Controls().at(CheckBox1), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

TEST_F(SlowHostFixture, ClicksDuringAHostCallRunAfterItInTheirOrder) {
    Program program(kProgram);
    Start(program);
    // Button6 recolours slide 1: red background, white text.
    SendMessageW(program.Controls().at(Edit1), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"1"));
    SendMessageW(program.Controls().at(ComboBox1), CB_SETCURSEL, 0, 0);
    SendMessageW(program.Controls().at(ComboBox2), CB_SETCURSEL, 4, 0);
    const Index kEveryCommand[] = {Button1, CheckBox1, Button2, Button3, Button4, Button5, Button6};
    // From the held Add on: its command's first call came before.
    std::vector<std::string> expected = Chains({"AddPresentation", "StartHost", "ShowHost", "CloseActivePresentation",
                                                "AddPresentation", "QuitHost", "AddSlide", "RecolourSlides"});
    expected.erase(expected.begin());
    for (const Road& road : kRoads) {
        const bool checkedBefore = Checked(program);
        StartSlowAdd(program);
        const std::size_t addBegan = Calls().size() - 1;
        for (Index control : kEveryCommand) road.deliver(program.Controls().at(control), BM_CLICK, 0);
        Settle();
        EXPECT_TRUE(Pending()) << road.name << ": another call began inside Add";
        EXPECT_EQ(program.ErrorBox(), nullptr) << road.name;
        // The check box's toggle waits with its click.
        EXPECT_EQ(Checked(program), checkedBefore) << road.name;
        SetControl("");
        // Each call a line as it begins and one as it ends; StartHost's one line.
        EXPECT_TRUE(WaitForCalls(addBegan + 2 * expected.size() - 1)) << road.name;
        Settle();
        EXPECT_EQ(MembersInTurn(Calls(), addBegan), expected) << road.name;
        EXPECT_EQ(program.ErrorBox(), nullptr) << road.name;
        EXPECT_NE(Checked(program), checkedBefore) << road.name;
    }
    PostMessageW(program.Form(), WM_CLOSE, 0, 0);
    EXPECT_EQ(program.WaitForExit(), std::optional<DWORD>(0));
}

// The error box's text, once one shows; empty when none does.
std::wstring BoxText(const Program& program) {
    HWND box = nullptr;
    if (!WaitFor([&] { return (box = program.ErrorBox()) != nullptr; })) return {};
    wchar_t text[1024] = {};
    GetDlgItemTextW(box, 0xFFFF, text, 1024);
    return text;
}

void CloseBox(const Program& program) {
    if (HWND box = program.ErrorBox()) PostMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
}

// The roads by which the window is told to close.
struct CloseRoad {
    const char* name;
    bool toTheApplication;  // the taskbar entry's window rather than the form
    UINT message;
    WPARAM wParam;
    void (*deliver)(HWND window, UINT message, WPARAM wParam);
};

constexpr CloseRoad kCloseRoads[] = {
    {"sent WM_CLOSE", false, WM_CLOSE, 0, Send},
    {"posted WM_CLOSE", false, WM_CLOSE, 0, Post},
    {"the close button", false, WM_SYSCOMMAND, SC_CLOSE, Post},
    {"Close on the taskbar entry", true, WM_CLOSE, 0, Post},
};

void PrintTo(const CloseRoad& road, std::ostream* out) {
    *out << road.name;
}

class CloseFixture : public SlowHostFixture, public testing::WithParamInterface<CloseRoad> {};

TEST_P(CloseFixture, DuringAHostCallClosesTheWindowAfterTheCommandAndItsErrorBox) {
    const CloseRoad& road = GetParam();
    {
        Program program(kProgram);
        Start(program);
        // The call fails after the close has come: its box still shows.
        StartSlowAdd(program, "fail Add\n");
        const std::size_t addBegan = Calls().size() - 1;
        road.deliver(road.toTheApplication ? program.Application() : program.Form(), road.message, road.wParam);
        // A click after the close, by the same road: the window closes instead.
        road.deliver(program.Controls().at(Button5), BM_CLICK, 0);
        Settle();
        EXPECT_TRUE(Pending()) << road.name;
        EXPECT_TRUE(program.Running() && IsWindowVisible(program.Form())) << road.name;
        EXPECT_EQ(program.ErrorBox(), nullptr) << road.name;
        SetControl("");
        EXPECT_EQ(BoxText(program), L"Add failed in the slow host.") << road.name;
        EXPECT_TRUE(program.Running() && IsWindowVisible(program.Form())) << road.name;
        CloseBox(program);
        EXPECT_EQ(program.WaitForExit(), std::optional<DWORD>(0)) << road.name;
        // The host reference went with the exit.
        EXPECT_TRUE(WaitFor([&] { return LastCall() == "released"; })) << road.name;
        EXPECT_EQ(MembersInTurn(Calls(), addBegan), std::vector<std::string>{"Add"}) << road.name;
    }
}

INSTANTIATE_TEST_SUITE_P(OneCommand, CloseFixture, testing::ValuesIn(kCloseRoads),
                         [](const testing::TestParamInfo<CloseRoad>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c) {
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             }
                             return name;
                         });

LRESULT SendWithin(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    DWORD_PTR result = 0;
    SendMessageTimeoutW(window, message, wParam, lParam, SMTO_NORMAL, 10000, &result);
    return static_cast<LRESULT>(result);
}

TEST_F(SlowHostFixture, TheSessionEndsOnlyAfterAHostCall) {
    Program program(kProgram);
    Start(program);
    StartSlowAdd(program);
    // The system asks every top-level window of the program.
    for (HWND window : {program.Application(), program.Form()}) {
        EXPECT_EQ(SendWithin(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), FALSE);
    }
    for (HWND window : {program.Application(), program.Form()}) {
        SendWithin(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    }
    Settle();
    EXPECT_TRUE(Pending());
    EXPECT_TRUE(program.Running() && IsWindowVisible(program.Form()));
    SetControl("");
    EXPECT_EQ(program.WaitForExit(), std::optional<DWORD>(0));
    const std::vector<std::string> calls = Calls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[calls.size() - 2], "end Add");
    EXPECT_EQ(calls.back(), "released");
}

TEST_F(SlowHostFixture, WithNoCommandTheWholeExitRunsBeforeTheEndOfTheSessionIsAnswered) {
    Program program(kProgram);
    Start(program);
    // Once Button1's command has come back from the host (its last step, after
    // the host's log): yes from every window.
    EXPECT_TRUE(
        WaitFor([&] { return SendWithin(program.Application(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF); }, 5000));
    EXPECT_NE(SendWithin(program.Form(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), FALSE);
    SendWithin(program.Application(), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    // Answered: the window has gone and the host reference with it.
    EXPECT_FALSE(IsWindow(program.Form()));
    EXPECT_EQ(LastCall(), "released");
    EXPECT_EQ(program.WaitForExit(), std::optional<DWORD>(0));
}

TEST_F(SlowHostFixture, ClicksUnderAnOpenErrorBoxRunAfterItIsClosed) {
    Program program(kProgram);
    Start(program);
    SetControl("fail Add\n");
    PostMessageW(program.Controls().at(Button3), BM_CLICK, 0, 0);
    ASSERT_EQ(BoxText(program), L"Add failed in the slow host.");
    const HWND box = program.ErrorBox();
    SetControl("");
    const std::size_t boxShown = Calls().size();
    PostMessageW(program.Controls().at(Button5), BM_CLICK, 0, 0);
    Settle();
    Send(program.Controls().at(Button2), BM_CLICK, 0);
    Settle();
    EXPECT_EQ(Calls().size(), boxShown);
    EXPECT_EQ(program.ErrorBox(), box) << "another box over the box";
    CloseBox(program);
    const std::vector<std::string> expected = Chains({"AddSlide", "CloseActivePresentation"});
    EXPECT_TRUE(WaitForCalls(boxShown + 2 * expected.size()));
    Settle();
    EXPECT_EQ(MembersInTurn(Calls(), boxShown), expected);
    EXPECT_EQ(program.ErrorBox(), nullptr);
    PostMessageW(program.Form(), WM_CLOSE, 0, 0);
    EXPECT_EQ(program.WaitForExit(), std::optional<DWORD>(0));
}

}  // namespace
