// slideremote.exe while the slow host keeps a call waiting, hangs ("hang":
// it serves nothing until told), turns calls away, or is killed: the busy
// cursor after half a second, the box that asks whether to wait longer after
// a few seconds (at once when a close or the end of the session comes), one
// box for a host that has gone, and a slide-number box that takes any text.
#include "automation/OleErrors.h"
#include "platform/vcl/ErrorBoxText.h"
#include "platform/vcl/HostWait.h"
#include "tests/wingui/SlowHostFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using namespace slowhost;
using std::chrono::milliseconds;

DWORD Ms(milliseconds duration) {
    return static_cast<DWORD>(duration.count());
}

// The error box, once one shows that is not the box that asks.
std::wstring ErrorText(const Program& program) {
    HWND box = nullptr;
    if (!WaitFor([&] { return (box = program.ErrorBox()) && !WaitBox(program); })) return {};
    wchar_t text[1024] = {};
    GetDlgItemTextW(box, 0xFFFF, text, 1024);
    return text;
}

std::wstring Shown(const std::string& message) {
    return Wide(platform::vcl::ShownText(platform::vcl::ErrorBoxText(message)));
}

// The cursor that the system shows now. Another process's cursor is a handle
// of its own, which Wine tells nothing more of (not even the resource it
// was loaded from): what shows is seen by the handle changing.
HCURSOR CursorShown() {
    CURSORINFO cursor{};
    cursor.cbSize = sizeof cursor;
    return GetCursorInfo(&cursor) ? cursor.hCursor : nullptr;
}

class HostWaitFixture : public SlowHostFixture {
protected:
    // Posts a click on Button3 ("Добавить презентацию") and waits until its
    // Presentations.Add reaches the host, which hangs in it until let go.
    void StartHungAdd(const Program& program) {
        const std::size_t before = Calls().size();
        SetControl("hang Add\n");
        PostMessageW(program.Controls().at(Button3), BM_CLICK, 0, 0);
        ASSERT_TRUE(WaitFor([&] { return Calls().size() > before && Calls().back() == "begin Add"; }, 15000))
            << "Add never began";
        began_ = GetTickCount64();
    }
    ULONGLONG SinceAddBegan() const { return GetTickCount64() - began_; }

    // The mouse over the form, where the busy cursor shows.
    static void PointAtForm(const Program& program) {
        RECT bounds{};
        GetWindowRect(program.Form(), &bounds);
        SetCursorPos((bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2);
    }

    ULONGLONG began_ = 0;
};

TEST_F(HostWaitFixture, TheBusyCursorShowsAfterHalfASecondUntilTheCommandEnds) {
    Program program(kProgram);
    Start(program);
    SetForegroundWindow(program.Form());
    PointAtForm(program);
    Settle();
    // The form's own (the arrow), over a part of it with no control.
    const HCURSOR idle = CursorShown();
    ASSERT_NE(idle, nullptr);
    StartHungAdd(program);
    EXPECT_EQ(CursorShown(), idle) << "at once";
    ASSERT_TRUE(WaitFor([&] { return CursorShown() != idle; }, 3000));
    EXPECT_GE(SinceAddBegan(), Ms(platform::vcl::kBusyCursorAfter) - 50);
    const HCURSOR busy = CursorShown();
    // Over the window as the mouse moves on it.
    PointAtForm(program);
    Sleep(300);
    EXPECT_EQ(CursorShown(), busy);
    EXPECT_EQ(program.ErrorBox(), nullptr);
    SetControl("");
    EXPECT_TRUE(WaitFor([&] { return CursorShown() == idle; }, 3000));
    EXPECT_EQ(program.ErrorBox(), nullptr);
    PostMessageW(program.Form(), WM_CLOSE, 0, 0);
    EXPECT_EQ(program.WaitForExit(), std::optional<DWORD>(0));
}

TEST_F(HostWaitFixture, AfterAFewSecondsABoxAsksAndWaitingLongerAsksAgainLater) {
    Program program(kProgram);
    Start(program);
    StartHungAdd(program);
    ASSERT_TRUE(WaitFor([&] { return WaitBox(program) != nullptr; }, Ms(platform::vcl::kNotAnsweringAfter) + 3000));
    EXPECT_GE(SinceAddBegan(), Ms(platform::vcl::kNotAnsweringAfter) - 100);
    const HWND box = WaitBox(program);
    EXPECT_NE(ButtonOf(box, Wide(platform::vcl::kStopWaitingChoice)), nullptr);
    Choose(box, platform::vcl::kWaitLongerChoice);
    ASSERT_TRUE(WaitFor([&] { return WaitBox(program) == nullptr; }, 3000));
    const ULONGLONG answered = GetTickCount64();
    EXPECT_TRUE(Pending());
    // Asked again once the call has been out as long again.
    ASSERT_TRUE(WaitFor([&] { return WaitBox(program) != nullptr; }, Ms(platform::vcl::kNotAnsweringAfter) + 3000));
    EXPECT_GE(GetTickCount64() - answered, Ms(platform::vcl::kNotAnsweringAfter) - 100);
    Choose(WaitBox(program), platform::vcl::kWaitLongerChoice);
    ASSERT_TRUE(WaitFor([&] { return WaitBox(program) == nullptr; }, 3000));
    // The host answers: the command ends as it would have, with no box.
    SetControl("");
    EXPECT_TRUE(WaitFor([&] { return LastCall() == "end Add"; }));
    Settle();
    EXPECT_EQ(program.ErrorBox(), nullptr);
    PostMessageW(program.Form(), WM_CLOSE, 0, 0);
    EXPECT_EQ(program.WaitForExit(), std::optional<DWORD>(0));
}

class StoppedHostFixture : public HostWaitFixture {
protected:
    StoppedHostFixture() { clsid_ = kStoppedHostClsid; }
};

// Wine's COM ends a cancelled call only once the host has answered it (the
// system's ends it at once), and what its channel to that host then answers
// is not to be relied on: the test ends with the one box, and its host,
// killed, with a class of its own. Either way the command fails, once, with
// the system's message for a cancelled call.
TEST_F(StoppedHostFixture, StoppingTheWaitFailsTheCommandOnceWithTheCancelledCallsMessage) {
    Program program(kProgram);
    Start(program);
    StartHungAdd(program);
    ASSERT_TRUE(WaitFor([&] { return WaitBox(program) != nullptr; }, Ms(platform::vcl::kNotAnsweringAfter) + 3000));
    Choose(WaitBox(program), platform::vcl::kStopWaitingChoice);
    ASSERT_TRUE(WaitFor([&] { return WaitBox(program) == nullptr; }, 3000));
    // Clicks made meanwhile are dropped with the stopped command.
    for (int i = 0; i < 5; ++i) PostMessageW(program.Controls().at(Button5), BM_CLICK, 0, 0);
    SetControl("");
    EXPECT_EQ(ErrorText(program), Shown(OleSysMessage(RPC_E_CALL_CANCELED)));
    const std::size_t boxShown = Calls().size();
    CloseBox(program);
    Sleep(1000);
    EXPECT_EQ(program.ErrorBox(), nullptr) << "a second box";
    EXPECT_EQ(Calls().size(), boxShown);
}

class LeftHostFixture : public HostWaitFixture {
protected:
    LeftHostFixture() { clsid_ = kLeftHostClsid; }
};

// A host that hangs as the program lets go of it at the exit keeps the exit
// waiting a few seconds at most: then the program ends, with exit status 0,
// and the host, let go later, ends its release and itself.
TEST_F(LeftHostFixture, AHostThatHangsAsTheProgramLetsGoHoldsTheExitAFewSecondsAtMost) {
    Program program(kProgram);
    Start(program);
    SetControl("hang Release\n");
    PostMessageW(program.Form(), WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitFor([&] {
        WaitLongerIfAsked(program);
        return LastCall() == "begin Release";
    })) << "the release never reached the host";
    const ULONGLONG held = GetTickCount64();
    EXPECT_EQ(program.WaitForExit(Ms(platform::vcl::kHostReleaseAtExitBound) + 5000), std::optional<DWORD>(0));
    // The host had its few seconds, and its release was still out when the program went.
    EXPECT_GE(GetTickCount64() - held, Ms(platform::vcl::kHostReleaseAtExitBound) - 1000);
    EXPECT_EQ(LastCall(), "begin Release");
    SetControl("");
    EXPECT_TRUE(WaitFor([&] { return LastCall() == "released"; }));
}

// The roads by which a close, or the end of the session, reaches the program.
struct CloseRoad {
    const char* name;
    bool toTheApplication;  // the taskbar entry's window rather than the form
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool sent;
    bool closes;
};

constexpr CloseRoad kCloseRoads[] = {
    {"posted WM_CLOSE", false, WM_CLOSE, 0, 0, false, true},
    {"sent WM_CLOSE", false, WM_CLOSE, 0, 0, true, true},
    {"the close button", false, WM_SYSCOMMAND, SC_CLOSE, 0, false, true},
    {"Close on the taskbar entry", true, WM_CLOSE, 0, 0, false, true},
    {"the end of the session asked", true, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, true, false},
};

TEST_F(HostWaitFixture, ACloseDuringAHangBringsTheBoxAtOnce) {
    for (const CloseRoad& road : kCloseRoads) {
        Program program(kProgram);
        Start(program);
        StartHungAdd(program);
        const HWND target = road.toTheApplication ? program.Application() : program.Form();
        if (road.sent) {
            SendMessageTimeoutW(target, road.message, road.wParam, road.lParam, SMTO_NORMAL, 5000, nullptr);
        } else {
            PostMessageW(target, road.message, road.wParam, road.lParam);
        }
        ASSERT_TRUE(WaitFor([&] { return WaitBox(program) != nullptr; }, 2000)) << road.name;
        EXPECT_LT(SinceAddBegan(), Ms(platform::vcl::kNotAnsweringAfter) - 1000) << road.name;
        // Waiting longer: the command ends when the host answers, and the close comes after it.
        Choose(WaitBox(program), platform::vcl::kWaitLongerChoice);
        ASSERT_TRUE(WaitFor([&] { return WaitBox(program) == nullptr; }, 3000)) << road.name;
        EXPECT_TRUE(program.Running() && IsWindowVisible(program.Form())) << road.name;
        SetControl("");
        if (road.closes) {
            EXPECT_EQ(program.WaitForExit(), std::optional<DWORD>(0)) << road.name;
        } else {
            EXPECT_TRUE(WaitFor([&] { return LastCall() == "end Add"; })) << road.name;
            PostMessageW(program.Form(), WM_CLOSE, 0, 0);
            EXPECT_EQ(ExitWaitingLongerIfAsked(program), std::optional<DWORD>(0)) << road.name;
        }
        EXPECT_EQ(MembersInTurn(Calls(), 0).back(), "Add") << road.name;
        // Its host gone with it, before the next road's starts.
        EXPECT_TRUE(WaitFor([&] { return LastCall() == "released"; })) << road.name;
    }
}

class KilledHostFixture : public HostWaitFixture {
protected:
    KilledHostFixture() { clsid_ = kKilledHostClsid; }
};

// Wine keeps a killed server's class registered: a fresh start of the host
// after the kill is not part of this test under Wine.
TEST_F(KilledHostFixture, FiftyClicksDuringAHangThenTheHostKilledGiveOneBox) {
    Program program(kProgram);
    Start(program);
    StartHungAdd(program);
    for (int i = 0; i < 50; ++i) {
        const Index controls[] = {Button5, Button2, Button6, CheckBox1, Button4};
        PostMessageW(program.Controls().at(controls[i % 5]), BM_CLICK, 0, 0);
    }
    Settle();
    const bool checkedBefore = SendMessageW(program.Controls().at(CheckBox1), BM_GETCHECK, 0, 0) == BST_CHECKED;
    const DWORD hostId = HostProcessId();
    ASSERT_NE(hostId, 0u);
    {
        const UniqueHandle host(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, hostId));
        ASSERT_TRUE(host);
        ASSERT_TRUE(TerminateProcess(host.Get(), 1));
        WaitForSingleObject(host.Get(), 5000);
    }
    const std::wstring text = ErrorText(program);
    EXPECT_FALSE(text.empty()) << "no box";
    const HWND box = program.ErrorBox();
    CloseBox(program);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(box); }, 3000));
    // No second box: the clicks went with the failed command, the check box's toggles too.
    EXPECT_FALSE(WaitFor([&] { return program.ErrorBox() != nullptr; }, 2000))
        << Printable(text) << " then " << Printable(ErrorText(program)) << " after " << Calls().size() << " calls";
    EXPECT_EQ(SendMessageW(program.Controls().at(CheckBox1), BM_GETCHECK, 0, 0) == BST_CHECKED, checkedBefore);
    // A later click starts afresh: one command, one box.
    PostMessageW(program.Controls().at(Button5), BM_CLICK, 0, 0);
    EXPECT_FALSE(ErrorText(program).empty());
    const HWND later = program.ErrorBox();
    CloseBox(program);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(later); }, 3000));
    EXPECT_FALSE(WaitFor([&] { return program.ErrorBox() != nullptr; }, 1000));
    PostMessageW(program.Form(), WM_CLOSE, 0, 0);
    EXPECT_EQ(program.WaitForExit(), std::optional<DWORD>(0));
}

// A host that turns two calls away for later, then takes them: the command
// runs to its end with no box.
TEST_F(HostWaitFixture, ABusyHostThatTurnsCallsAwayTwiceIsTriedAgain) {
    Program program(kProgram);
    Start(program);
    const std::size_t before = Calls().size();
    SetControl("busy 2\n");
    PostMessageW(program.Controls().at(Button3), BM_CLICK, 0, 0);
    const std::vector<std::string> expected = testhost::MembersOf("AddPresentation");
    EXPECT_TRUE(WaitFor([&] { return MembersInTurn(Calls(), before) == expected; }));
    Settle();
    EXPECT_EQ(program.ErrorBox(), nullptr) << Printable(ErrorText(program));
    SetControl("");
    PostMessageW(program.Form(), WM_CLOSE, 0, 0);
    EXPECT_EQ(program.WaitForExit(), std::optional<DWORD>(0));
}

// Two million characters set into the slide-number box from another program:
// the program runs on (under Wine the take of so long a message can fail,
// which no longer ends the loop). Then five thousand, wider than the screen
// as they are: the error box quotes the entry shortened, within the screen.
TEST(SlideNumberBox, TakesWhatAnotherProgramSetsAndShowsItWithinTheScreen) {
    Program program(kProgram);
    ASSERT_TRUE(program.Started());
    const HWND edit = program.Controls().at(Edit1);
    const std::wstring tooMuch(2'000'000, L'7');
    SendMessageTimeoutW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(tooMuch.c_str()), SMTO_NORMAL, 30000, nullptr);
    Settle();
    ASSERT_TRUE(program.Running());
    constexpr std::size_t kLength = 5'000;
    const std::wstring text(kLength, L'7');
    SendMessageTimeoutW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), SMTO_NORMAL, 30000, nullptr);
    DWORD_PTR length = 0;
    SendMessageTimeoutW(edit, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, 10000, &length);
    EXPECT_EQ(length, kLength);
    PostMessageW(program.Controls().at(Button6), BM_CLICK, 0, 0);
    EXPECT_EQ(ErrorText(program), Shown("'" + std::string(kLength, '7') + "' is not a valid integer value"));
    const HWND box = program.ErrorBox();
    ASSERT_NE(box, nullptr);
    RECT bounds{};
    GetWindowRect(box, &bounds);
    EXPECT_GE(bounds.left, 0);
    EXPECT_GE(bounds.top, 0);
    EXPECT_LE(bounds.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_LE(bounds.bottom, GetSystemMetrics(SM_CYSCREEN));
    CloseBox(program);
    PostMessageW(program.Form(), WM_CLOSE, 0, 0);
    EXPECT_EQ(program.WaitForExit(), std::optional<DWORD>(0));
}

}  // namespace
