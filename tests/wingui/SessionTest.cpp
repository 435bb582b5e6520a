// A whole session of slideremote.exe against slideremote-host.exe, the
// built-in host as a COM server: every command clicked in the window, and
// what it did read back from the host as a second client of the same server.
#include "automation/LateBoundCall.h"
#include "automation/OleErrors.h"
#include "automation/Variant.h"
#include "commands/HostCommands.h"
#include "hosts/builtin/window/HostWindow.h"
#include "platform/ole/ComApartment.h"
#include "platform/ole/GdiOwners.h"
#include "platform/ole/TextConversion.h"
#include "platform/ole/WindowsOwners.h"
#include "recolour/ColorChoices.h"
#include "tests/wingui/Driver.h"

#include <gtest/gtest.h>

#include <tlhelp32.h>

#include <algorithm>
#include <optional>
#include <string>

namespace {

const std::wstring kProgram = SLIDEREMOTE_EXE;
const std::wstring kHost = SLIDEREMOTE_HOST_EXE;

// Runs the host with one switch and gives its exit code.
std::optional<DWORD> RunHost(const wchar_t* option) {
    return RunProgram(kHost, option);
}

// The window's error box text for a failure's message: the message and the "." rule.
std::wstring Shown(const std::string& message) {
    std::wstring text = Wide(message);
    if (!text.empty() && text.back() > L'.') text += L'.';
    return text;
}

// Whether a process of the host's executable runs, one that is on its way out included.
bool HostProcessRuns() {
    const std::wstring name = kHost.substr(kHost.rfind(L'\\') + 1);
    const UniqueHandle snapshotOwner(HandleOrNull(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0)));
    if (!snapshotOwner) return false;
    const HANDLE snapshot = snapshotOwner.Get();
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    bool found = false;
    for (BOOL more = Process32FirstW(snapshot, &entry); more && !found; more = Process32NextW(snapshot, &entry)) {
        found = lstrcmpiW(entry.szExeFile, name.c_str()) == 0;
    }
    return found;
}

// The built-in host's window, while it is shown.
HWND HostWindow() {
    return VisibleWindowOfClass(L"PresentationHostWindow");
}

// What the host's window shows of one slide's thumbnail: the colour of its
// background (a corner away from any text), and whether any pixel of its
// body text has the given colour.
struct Thumbnail {
    COLORREF background;
    bool textInColour;
};

// At a resolution other than 96 pixels per inch, every number is scaled to it.
Thumbnail ThumbnailOf(HWND window, int slide, COLORREF textColour, int dpi = 96) {
    const auto scaled = [dpi](int designed) { return MulDiv(designed, dpi, 96); };
    // The slides are drawn in the window's slide view, scrolled to its top.
    HWND view = FindWindowExW(window, nullptr, L"PresentationSlideView", nullptr);
    RECT client{};
    GetClientRect(view, &client);
    RECT thumb = hosts::builtin::window::ThumbnailRect(static_cast<std::size_t>(slide - 1), client.right, dpi);
    MapWindowPoints(view, nullptr, reinterpret_cast<POINT*>(&thumb), 2);
    const UniqueWindowContext screenContext = WindowContextOf(nullptr);
    const HDC screen = screenContext.Get().context;
    Thumbnail seen{GetPixel(screen, thumb.right - scaled(8), thumb.bottom - scaled(8)), false};
    // The body's first line: 16 pixels in, 62 down, one line of the text font high.
    for (int y = thumb.top + scaled(62); y < thumb.top + scaled(78) && !seen.textInColour; ++y) {
        for (int x = thumb.left + scaled(16); x < thumb.left + scaled(140); ++x) {
            if (GetPixel(screen, x, y) == textColour) {
                seen.textInColour = true;
                break;
            }
        }
    }
    return seen;
}

class SessionFixture : public testing::Test {
protected:
    void SetUp() override {
        apartment_.emplace();
        ASSERT_EQ(RunHost(L"/RegServer"), std::optional<DWORD>(0));
    }
    void TearDown() override {
        client_.Clear();
        EXPECT_EQ(RunHost(L"/UnregServer"), std::optional<DWORD>(0));
        apartment_.reset();
    }

    // Clicks a control as the user does and waits until its command has run.
    static void Click(const Program& program, Index control) {
        PostMessageW(program.Controls().at(control), BM_CLICK, 0, 0);
        // A message sent after the posted click is answered once the click has been taken.
        SendMessageTimeoutW(program.Form(), WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 10000, nullptr);
        Settle();
    }
    static void Select(const Program& program, Index list, int item) {
        HWND combo = program.Controls().at(list);
        SendMessageW(combo, CB_SETCURSEL, item, 0);
        SendMessageW(program.Form(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(combo));
    }
    // Closes the error box that is shown, giving its text; empty when none shows.
    static std::wstring BoxText(const Program& program) {
        HWND box = nullptr;
        if (!WaitFor([&] { return (box = program.ErrorBox()) != nullptr; }, 5000)) return {};
        wchar_t text[1024] = {};
        GetDlgItemTextW(box, 0xFFFF, text, 1024);
        PostMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
        WaitFor([&] { return program.ErrorBox() == nullptr; });
        return text;
    }
    static bool NoBox(const Program& program) {
        return !WaitFor([&] { return program.ErrorBox() != nullptr; }, 300);
    }

    // The running host, as a second client sees it: one server serves every client.
    const Variant& Host() {
        if (client_.IsEmpty()) StartHost(client_);
        return client_;
    }
    int Count(const Variant& collection) { return Get(collection, "Count").Get().lVal; }
    int SlideCount() { return Count(Get(Get(Host(), "ActivePresentation"), "Slides")); }
    int SchemeColour(int slide, int entry) {
        const Variant slides = Get(Get(Host(), "ActivePresentation"), "Slides");
        const Variant colours = CallFor(Get(CallFor(slides, "Item", {slide}), "ColorScheme"), "Colors", {entry});
        return Get(colours, "RGB").Get().lVal;
    }

    Variant client_;
    std::optional<ComApartment> apartment_;
};

TEST_F(SessionFixture, EveryCommandThroughTheWindowReachesTheHost) {
    Program program(kProgram);
    ASSERT_TRUE(program.Started());

    Click(program, Button1);
    EXPECT_TRUE(NoBox(program)) << Printable(BoxText(program));
    Click(program, CheckBox1);
    EXPECT_TRUE(NoBox(program));
    EXPECT_EQ(Get(Host(), "Visible").Get().boolVal, VARIANT_TRUE);

    Click(program, Button3);
    EXPECT_TRUE(NoBox(program));
    EXPECT_EQ(Count(Get(Host(), "Presentations")), 1);
    for (int slides = 1; slides <= 3; ++slides) {
        Click(program, Button5);
        EXPECT_TRUE(NoBox(program));
        EXPECT_EQ(SlideCount(), slides);
    }

    // Slides 1 and 3: red background, white text; slide 2 keeps its colours.
    const int untouchedBackground = SchemeColour(2, 1);
    const int untouchedText = SchemeColour(2, 2);
    Select(program, ComboBox1, 0);
    Select(program, ComboBox2, 4);
    SendMessageW(program.Controls().at(Edit1), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"1,3"));
    Click(program, Button6);
    EXPECT_TRUE(NoBox(program));
    for (int slide : {1, 3}) {
        EXPECT_EQ(SchemeColour(slide, 1), ColorChoices[0]) << "slide " << slide;
        EXPECT_EQ(SchemeColour(slide, 2), ColorChoices[4]) << "slide " << slide;
    }
    EXPECT_EQ(SchemeColour(2, 1), untouchedBackground);
    EXPECT_EQ(SchemeColour(2, 2), untouchedText);

    // The host's window, shown since CheckBox1, draws the slides in those colours.
    HWND hostWindow = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (hostWindow = HostWindow()) != nullptr; }));
    SetWindowPos(hostWindow, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    for (int slide : {1, 2, 3}) {
        const bool changed = slide != 2;
        const COLORREF background = changed ? ColorChoices[0] : untouchedBackground;
        const COLORREF text = changed ? ColorChoices[4] : untouchedText;
        EXPECT_TRUE(WaitFor([&] { return ThumbnailOf(hostWindow, slide, text).background == background; }, 3000))
            << "slide " << slide << " background " << std::hex << ThumbnailOf(hostWindow, slide, text).background;
        EXPECT_TRUE(ThumbnailOf(hostWindow, slide, text).textInColour) << "slide " << slide;
    }

    // A number past the last slide: the host's refusal, in its own words.
    SendMessageW(program.Controls().at(Edit1), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"1,99"));
    Click(program, Button6);
    EXPECT_EQ(BoxText(program), L"Slides.Range : The slide number 99 is out of range; valid numbers are 1 to 3.");

    // Quit: the host ends, and the program's reference leads nowhere.
    client_.Clear();
    Click(program, Button4);
    EXPECT_TRUE(NoBox(program));
    Click(program, Button3);
    const std::wstring afterQuit = BoxText(program);
    EXPECT_EQ(afterQuit, Shown(OleSysMessage(HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE)))) << Printable(afterQuit);

    // A new start gets a new host, with nothing open. Under Wine a start while
    // the old server is still on its way out can reach its dying apartment.
    EXPECT_TRUE(WaitFor([] { return !HostProcessRuns(); }, 15000));
    Click(program, Button1);
    // The start takes a new server's start-up: its failure may come late, and
    // the close below would wait for its box.
    const std::wstring restart = BoxText(program);
    EXPECT_EQ(restart, L"") << Printable(restart);
    EXPECT_EQ(Count(Get(Host(), "Presentations")), 0);
    client_.Clear();

    PostMessageW(program.Form(), WM_CLOSE, 0, 0);
    EXPECT_EQ(program.WaitForExit(), std::optional<DWORD>(0));
}

// Started at 150 %, the host's window is half as large again (as far as the
// screen has room), and draws its slides at that size.
TEST_F(SessionFixture, TheHostsWindowIsDrawnAtTheDisplaysResolution) {
    const DisplayResolution resolution(144);
    ShowHost(Host(), true);
    AddPresentation(Host());
    AddSlide(Host());
    HWND hostWindow = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (hostWindow = HostWindow()) != nullptr; }));
    SetWindowPos(hostWindow, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    const RECT outer = BoundsOf(hostWindow);
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_EQ(outer.right - outer.left, std::min<LONG>(1380, work.right - work.left));
    EXPECT_EQ(outer.bottom - outer.top, std::min<LONG>(930, work.bottom - work.top));
    const COLORREF background = static_cast<COLORREF>(SchemeColour(1, 1));
    const COLORREF text = static_cast<COLORREF>(SchemeColour(1, 2));
    EXPECT_TRUE(WaitFor([&] { return ThumbnailOf(hostWindow, 1, text, 144).background == background; }, 3000))
        << std::hex << ThumbnailOf(hostWindow, 1, text, 144).background;
    EXPECT_TRUE(ThumbnailOf(hostWindow, 1, text, 144).textInColour);
    QuitHost(Host());
    client_.Clear();
}

// Moved to a monitor of another resolution (WM_DPICHANGED, sent here in the
// window's own process), the host's window takes the rectangle that the
// system suggests and draws its slides at the new resolution.
TEST(HostWindow, DrawsAnewWhenItsResolutionChanges) {
    const auto model = hosts::builtin::window::MakeWindowedModel();
    model->SetVisible(true);
    const auto presentation = model->AddPresentation(true);
    const auto slide = model->AddSlide(presentation, 1, 1);
    HWND window = HostWindow();
    ASSERT_NE(window, nullptr);
    RECT suggested{20, 10, 20 + 990, 10 + 700};
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    const RECT outer = BoundsOf(window);
    EXPECT_TRUE(EqualRect(&outer, &suggested));
    SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    UpdateWindow(window);
    const auto background =
        static_cast<COLORREF>(model->SchemeColor(presentation, slide, hosts::SchemeEntry::Background));
    const auto text = static_cast<COLORREF>(model->SchemeColor(presentation, slide, hosts::SchemeEntry::Foreground));
    // On a busy machine the drawing may reach the display a little later; the
    // window is this thread's, so its messages are served while waiting.
    const auto drawn = [&] {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
        return ThumbnailOf(window, 1, text, 144).background == background;
    };
    EXPECT_TRUE(WaitFor(drawn, 3000)) << std::hex << ThumbnailOf(window, 1, text, 144).background;
    EXPECT_TRUE(ThumbnailOf(window, 1, text, 144).textInColour);
}

}  // namespace
