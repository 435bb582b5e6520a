// One command at a time, in slideremote.exe against a slow host (slowhost.exe,
// registered for these tests only under "PowerPoint.Application"): what
// reaches the window while a host call waits, or while an error box is open
// (clicks sent and posted, a close, the end of the session), waits until that
// command has ended, and the host sees one call at a time, in the order the
// clicks came.
#include "tests/wingui/SlowHostFixture.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace slowhost;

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
        // The close asks at once whether to wait longer for the host: it does.
        ASSERT_TRUE(WaitFor([&] { return WaitBox(program) != nullptr; }, 2000)) << road.name;
        Choose(WaitBox(program), platform::vcl::kWaitLongerChoice);
        ASSERT_TRUE(WaitFor([&] { return WaitBox(program) == nullptr; }, 3000)) << road.name;
        EXPECT_TRUE(Pending()) << road.name;
        EXPECT_TRUE(program.Running() && IsWindowVisible(program.Form())) << road.name;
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
    // The end of the session asks at once whether to wait longer for the host: it does.
    ASSERT_TRUE(WaitFor([&] { return WaitBox(program) != nullptr; }, 2000));
    Choose(WaitBox(program), platform::vcl::kWaitLongerChoice);
    ASSERT_TRUE(WaitFor([&] { return WaitBox(program) == nullptr; }, 3000));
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
    EXPECT_TRUE(WaitFor(
        [&] {
            WaitLongerIfAsked(program);
            return SendWithin(program.Application(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF) != FALSE;
        },
        5000));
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
