// The built-in host's window on Windows, as the user sees it: scrolled by the
// wheel, the End key and the bar to the last slide, tabs shown and chosen by
// a click and by keys, driven through COM in slideremote-host.exe; and in this
// process, where its objects can be asked where they draw: the title slide's
// layout, a number of seven digits whole, no GDI object left after a thousand
// paints, and a change drawn later, from the message loop, only where it shows.
#include "automation/LateBoundCall.h"
#include "automation/Variant.h"
#include "commands/HostCommands.h"
#include "hosts/builtin/window/HostWindow.h"
#include "platform/ole/ComApartment.h"
#include "platform/ole/GdiOwners.h"
#include "platform/ole/OleOwners.h"
#include "platform/ole/WindowsOwners.h"
#include "tests/wingui/Driver.h"

#include <gtest/gtest.h>
#include <oleacc.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

// Path of the host program, taken from a macro. The COM fixture runs it with /RegServer and
// /UnregServer around each test, while the host under test is started by StartHost.
const std::wstring kHost = SLIDEREMOTE_HOST_EXE;

// What a window shows on the screen now: its client area's pixels, as 0x00BBGGRR.
struct Screen {
    int width = 0, height = 0;
    std::vector<COLORREF> pixels;

    // Rows lie one after another from the top, each width pixels long, so in a screen 100 wide the
    // pixel (5, 2) is at 205. Nothing is checked here: x and y must lie inside the screen.
    COLORREF At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    bool Has(COLORREF colour) const { return std::find(pixels.begin(), pixels.end(), colour) != pixels.end(); }
    // Whether a pixel of that colour is inside the rectangle.
    bool Has(COLORREF colour, const RECT& area) const {
        // The rectangle is cut to the screen first, so a thumbnail partly scrolled out is searched
        // only where it shows, and one wholly outside gives false. Right and bottom are exclusive,
        // as in any RECT.
        for (int y = std::max<int>(0, area.top); y < std::min<int>(height, area.bottom); ++y)
            for (int x = std::max<int>(0, area.left); x < std::min<int>(width, area.right); ++x)
                if (At(x, y) == colour) return true;
        return false;
    }
};

// Copies from the display, not from the window's own drawing, so the result is what really shows
// there, including anything lying over the window. This is why the fixtures raise their window to
// the top before a shot is taken.
Screen ScreenOf(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    Screen screen;
    screen.width = client.right;
    screen.height = client.bottom;
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    const UniqueWindowContext display = WindowContextOf(nullptr);
    const UniqueMemoryContext memory(CreateCompatibleDC(display.Get().context));
    // Made to match the display's context: a new memory context holds a one-pixel monochrome
    // bitmap, and a bitmap compatible with that would lose the colours.
    const UniqueBitmap bitmap(CreateCompatibleBitmap(display.Get().context, screen.width, screen.height));
    {
        // The inner block ends the selection before GetDIBits runs, which requires that the bitmap
        // is not selected into a context.
        const UniqueSelection selected = SelectInto(memory.Get(), bitmap.Get());
        BitBlt(memory.Get(), 0, 0, screen.width, screen.height, display.Get().context, origin.x, origin.y, SRCCOPY);
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = screen.width;
    info.bmiHeader.biHeight = -screen.height;  // top row first
    info.bmiHeader.biPlanes = 1;
    // At 32 bits a pixel the rows need no padding, so width times height RGBQUADs hold the picture
    // exactly.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<RGBQUAD> quads(static_cast<std::size_t>(screen.width) * screen.height);
    GetDIBits(memory.Get(), bitmap.Get(), 0, static_cast<UINT>(screen.height), quads.data(), &info, DIB_RGB_COLORS);
    screen.pixels.reserve(quads.size());
    // RGBQUAD stores blue first and has a fourth byte; going through RGB() gives the COLORREF
    // layout with a zero top byte, so that pixels compare equal to the tests' colour constants.
    for (const RGBQUAD& quad : quads) screen.pixels.push_back(RGB(quad.rgbRed, quad.rgbGreen, quad.rgbBlue));
    return screen;
}

// Serves this thread's windows' messages until none is left.
void ServeMessages() {
    MSG message;
    // A null window takes the messages of every window of this thread. WM_PAINT comes too, once
    // nothing else waits, and stays due until the window procedure validates its area, so the loop
    // ends only if painting does that.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

SCROLLINFO BarOf(HWND window) {
    SCROLLINFO bar{};
    bar.cbSize = sizeof bar;
    bar.fMask = SIF_ALL;
    GetScrollInfo(window, SB_VERT, &bar);
    return bar;
}

// Looks among direct children only and gives null when there is none of that class.
HWND ChildOf(HWND window, const wchar_t* className) {
    return FindWindowExW(window, nullptr, className, nullptr);
}

constexpr COLORREF kLastColour = 0x00336699;  // 0x00BBGGRR: a brown no other slide has

// ---- Through COM, in slideremote-host.exe ---------------------------------------------

class HostWindowFixture : public testing::Test {
protected:
    // The order matters: COM is entered first, and the host is registered before StartHost needs
    // to find it. A failed ASSERT skips the test's body, but TearDown still runs, so it must cope
    // with a half-finished set-up.
    void SetUp() override {
        apartment_.emplace();
        ASSERT_EQ(RunProgram(kHost, L"/RegServer"), std::optional<DWORD>(0));
        StartHost(app_);
        ShowHost(app_, true);
        // The condition stores the handle as it tests it, so window_ is set once the wait
        // succeeds.
        ASSERT_TRUE(WaitFor([&] { return (window_ = VisibleWindowOfClass(L"PresentationHostWindow")) != nullptr; }));
        SetWindowPos(window_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        view_ = ChildOf(window_, L"PresentationSlideView");
        tabs_ = ChildOf(window_, L"PresentationTabStrip");
        ASSERT_NE(view_, nullptr);
        ASSERT_NE(tabs_, nullptr);
    }
    // Undoes SetUp in reverse: the host is told to quit while the reference is still held, the
    // reference is let go, the registration removed, and COM left last, since no interface may be
    // released after that. An empty app_ means the host never started.
    void TearDown() override {
        if (!app_.IsEmpty()) QuitHost(app_);
        app_.Clear();
        EXPECT_EQ(RunProgram(kHost, L"/UnregServer"), std::optional<DWORD>(0));
        apartment_.reset();
    }

    // A message sent after posted ones is answered once they have been taken.
    void Answered() const {
        SendMessageTimeoutW(view_, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 10000, nullptr);
        SendMessageTimeoutW(tabs_, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 10000, nullptr);
    }
    // The host draws in another process and in its own time, so each try takes a new shot instead
    // of trusting the first one.
    bool ViewShows(COLORREF colour) const {
        return WaitFor([&] { return ScreenOf(view_).Has(colour); }, 3000);
    }
    std::string ActiveName() const { return Utf8Of(Get(Get(app_, "ActivePresentation"), "Name")); }
    // Each UTF-16 unit becomes one char, which holds for ASCII text such as "Presentation1", the
    // kind of name compared here. A null string gives an empty one.
    static std::string Utf8Of(const Variant& text) {
        std::string utf8;
        for (const OLECHAR* c = text.Get().bstrVal; c && *c; ++c) utf8 += static_cast<char>(*c);
        return utf8;
    }

    // Optional, so that SetUp and TearDown choose when COM is entered and left. Declared before
    // app_, so even without TearDown the reference would be destroyed first.
    std::optional<ComApartment> apartment_;
    Variant app_;
    HWND window_ = nullptr, view_ = nullptr, tabs_ = nullptr;
};

// The ways to the last slide: the wheel (a notch's 120ths, as many as a
// message holds, until nothing moves), End, the bar's bottom; each from the
// top (Home). The view's screen shows the last slide's colour after each.
struct Way {
    const char* name;
    // The second argument makes sure that posted messages have been handled: Answered for the
    // host's process, Drawn for a window in this one. That lets one table serve both fixtures.
    std::function<void(HWND view, const std::function<void()>& answered)> scroll;
};
const Way kWays[] = {
    {"the wheel",
     [](HWND view, const std::function<void()>& answered) {
         RECT screen{};
         GetWindowRect(view, &screen);
         // A wheel message carries screen coordinates, unlike a click's, so the point is taken
         // from the window's screen rectangle, 40 pixels in from its corner.
         const LPARAM at = MAKELPARAM(screen.left + 40, screen.top + 40);
         std::vector<COLORREF> before;
         for (int i = 0; i < 2000; ++i) {
             // The distance is a signed 16-bit number in the high word, negative for down: -120 *
             // 273 = -32760 still fits, while 274 notches would be -32880, below the least value
             // of -32768, and would turn into a scroll up.
             PostMessageW(view, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120 * 273)), at);
             answered();
             std::vector<COLORREF> now = ScreenOf(view).pixels;
             // Two equal shots in a row mean that the last message moved nothing, so the end is
             // reached. The first round has only an empty list to compare with, and the count of
             // 2000 bounds the loop if the picture keeps changing.
             if (now == before) break;
             before = std::move(now);
         }
     }},
    {"End", [](HWND view, const std::function<void()>&) { PostMessageW(view, WM_KEYDOWN, VK_END, 0); }},
    {"the bar's bottom", [](HWND view, const std::function<void()>&) { PostMessageW(view, WM_VSCROLL, SB_BOTTOM, 0); }},
};

TEST_F(HostWindowFixture, TheLastSlideIsScrolledIntoViewByTheWheelEndAndTheBar) {
    AddPresentation(app_);
    const Variant slides = Get(Get(app_, "ActivePresentation"), "Slides");
    constexpr int kSlides = 11;
    for (int i = 1; i <= kSlides; ++i) Call(slides, "Add", {i, 2});
    // Colour 1 of the scheme is the background, which fills the slide, so pixels of exactly this
    // colour appear as soon as slide 11 is in view.
    Put(CallFor(Get(CallFor(slides, "Range", {kSlides}), "ColorScheme"), "Colors", {1}), "RGB",
        static_cast<std::int32_t>(kLastColour));
    for (const Way& way : kWays) {
        SCOPED_TRACE(way.name);
        // Each way starts at the top and the colour is first seen to be gone. Otherwise a way that
        // did nothing would pass, because the one before it had left the last slide on the screen.
        PostMessageW(view_, WM_KEYDOWN, VK_HOME, 0);
        Answered();
        EXPECT_TRUE(WaitFor([&] { return !ScreenOf(view_).Has(kLastColour); }, 3000)) << "out of view at the top";
        way.scroll(view_, [this] { Answered(); });
        Answered();
        EXPECT_TRUE(ViewShows(kLastColour));
    }
    // A page up and back down again.
    PostMessageW(view_, WM_VSCROLL, SB_PAGEUP, 0);
    PostMessageW(view_, WM_VSCROLL, SB_PAGEDOWN, 0);
    Answered();
    EXPECT_TRUE(ViewShows(kLastColour));
}

TEST_F(HostWindowFixture, TabsAreShownAndChosenByAClickAndByKeys) {
    EXPECT_FALSE(IsWindowVisible(tabs_)) << "no tabs without presentations";
    EXPECT_EQ(TextOf(view_), L"\u0421\u043b\u0430\u0439\u0434\u044b") << "the slide view's name, \"Слайды\"";
    for (int i = 0; i < 3; ++i) AddPresentation(app_);
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(tabs_) != FALSE; }, 3000));
    EXPECT_EQ(TextOf(tabs_), L"Presentation3") << "named after the current tab";
    EXPECT_TRUE(WaitFor(
        [&] {
            return TextOf(window_) ==
                   L"Presentation3 \u2014 \u041f\u0440\u0435\u0437\u0435\u043d\u0442\u0430\u0446\u0438\u0438";
        },
        3000))
        << Printable(TextOf(window_));

    // A click on the first tab, at the strip's left end.
    PostMessageW(tabs_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(6, 10));
    // A click's point is in the strip's client coordinates. As the messages are posted straight to
    // the strip, the real mouse pointer plays no part.
    PostMessageW(tabs_, WM_LBUTTONUP, 0, MAKELPARAM(6, 10));
    Answered();
    EXPECT_EQ(ActiveName(), "Presentation1");
    EXPECT_EQ(TextOf(tabs_), L"Presentation1");
    struct Key {
        WPARAM key;
        const char* active;
    };
    // The steps follow on from the click, which left the first tab active: right to 2, right to 3,
    // and a third right stays at 3 because the keys do not wrap round. The last one, End, leaves
    // Presentation3 active, which the status line's check relies on.
    constexpr Key kKeys[] = {
        {VK_RIGHT, "Presentation2"}, {VK_RIGHT, "Presentation3"}, {VK_RIGHT, "Presentation3"},
        {VK_LEFT, "Presentation2"},  {VK_HOME, "Presentation1"},  {VK_END, "Presentation3"},
    };
    for (const Key& k : kKeys) {
        PostMessageW(tabs_, WM_KEYDOWN, k.key, 0);
        Answered();
        EXPECT_EQ(ActiveName(), k.active) << "key " << k.key;
        EXPECT_EQ(Printable(TextOf(tabs_)), k.active);
    }
    // The status line counts the active one's slides.
    AddSlide(app_);
    AddSlide(app_);
    HWND status = ChildOf(window_, L"PresentationStatusLine");
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(
        WaitFor([&] { return TextOf(status) == L"Presentation3 \u00b7 2 \u0441\u043b\u0430\u0439\u0434\u0430"; }, 3000))
        << Printable(TextOf(status));
}

// What assistive tools read of an accessible object's child (CHILDID_SELF: itself).
VARIANT ChildId(LONG id) {
    // Tabs are numbered from 1 in the order shown; 0 is CHILDID_SELF, the strip itself.
    VARIANT child{};
    child.vt = VT_I4;
    child.lVal = id;
    return child;
}
std::wstring AccName(IAccessible& object, LONG id) {
    Bstr name;
    if (FAILED(object.get_accName(ChildId(id), name.Put())) || !name) return L"";
    return name.Get();
}
// Takes the property as a member pointer, so that role and state are read the same way. Gives -1
// when the call fails or the answer is not a number, as a role may also be a string.
LONG AccNumber(HRESULT (STDMETHODCALLTYPE IAccessible::*property)(VARIANT, VARIANT*), IAccessible& object, LONG id) {
    UniqueVariant value;
    if (FAILED((object.*property)(ChildId(id), value.Put())) || value.Get().vt != VT_I4) return -1;
    return value.Get().lVal;
}
// A failure is recorded but does not stop the test, so the caller must check the reference before
// using it.
ComRef<IAccessible> AccessibleOf(HWND window) {
    ComRef<IAccessible> object;
    const HRESULT result =
        AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible, object.PutVoid());
    EXPECT_EQ(result, S_OK) << std::hex << result;
    return object;
}

TEST_F(HostWindowFixture, TheTabsAreAListOfPageTabsToAssistiveTools) {
    for (int i = 0; i < 3; ++i) AddPresentation(app_);
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(tabs_) != FALSE; }, 3000));
    const ComRef<IAccessible> strip = AccessibleOf(tabs_);
    ASSERT_TRUE(strip);
    // Borrowed from strip, which holds the reference to the end of the test and lets it go before
    // TearDown leaves COM.
    IAccessible& list = *strip.Get();
    EXPECT_EQ(AccNumber(&IAccessible::get_accRole, list, CHILDID_SELF), ROLE_SYSTEM_PAGETABLIST);
    LONG count = 0;
    ASSERT_EQ(list.get_accChildCount(&count), S_OK);
    EXPECT_EQ(count, 3);

    RECT stripOnScreen{};
    GetWindowRect(tabs_, &stripOnScreen);
    // Each tab: its role, its name, selected when it is the active
    // presentation's, where it is (inside the strip, left of the next one,
    // found there again by a hit test) and what its default action does.
    const auto expectTabs = [&](LONG selected) {
        // Starts at the strip's left edge and moves to each tab's right edge in turn, so the tabs
        // must follow each other without overlapping. An ASSERT in here leaves only the lambda,
        // not the test.
        LONG right = stripOnScreen.left;
        for (LONG id = 1; id <= 3; ++id) {
            SCOPED_TRACE(id);
            EXPECT_EQ(AccNumber(&IAccessible::get_accRole, list, id), ROLE_SYSTEM_PAGETAB);
            EXPECT_EQ(AccName(list, id), L"Presentation" + std::to_wstring(id));
            const LONG state = AccNumber(&IAccessible::get_accState, list, id);
            // Compared for every tab, not only the chosen one, so a second tab left marked as
            // selected fails too.
            EXPECT_EQ((state & STATE_SYSTEM_SELECTED) != 0, id == selected) << std::hex << state;
            EXPECT_NE(state & STATE_SYSTEM_SELECTABLE, 0) << std::hex << state;
            LONG x = 0, y = 0, width = 0, height = 0;
            ASSERT_EQ(list.accLocation(&x, &y, &width, &height, ChildId(id)), S_OK);
            EXPECT_GE(x, right) << "right of the tab before";
            EXPECT_GT(width, 0);
            EXPECT_GE(y, stripOnScreen.top);
            EXPECT_LE(y + height, stripOnScreen.bottom);
            right = x + width;
            UniqueVariant hit;
            ASSERT_EQ(list.accHitTest(x + width / 2, y + height / 2, hit.Put()), S_OK);
            EXPECT_EQ(hit.Get().vt, VT_I4);
            EXPECT_EQ(hit.Get().lVal, id) << "the tab found where it is";
        }
        UniqueVariant selection;
        ASSERT_EQ(list.get_accSelection(selection.Put()), S_OK);
        EXPECT_EQ(selection.Get().lVal, selected);
    };
    // The presentation added last is the active one.
    expectTabs(3);

    Bstr action;
    ASSERT_EQ(list.get_accDefaultAction(ChildId(1), action.Put()), S_OK);
    EXPECT_STREQ(action.Get(), L"\u041f\u0435\u0440\u0435\u043a\u043b\u044e\u0447\u0438\u0442\u044c")
        << "\"Переключить\"";
    ASSERT_EQ(list.accDoDefaultAction(ChildId(1)), S_OK);
    EXPECT_EQ(ActiveName(), "Presentation1") << "switched by the first tab's default action";
    expectTabs(1);
    ASSERT_EQ(list.accSelect(SELFLAG_TAKESELECTION, ChildId(2)), S_OK);
    EXPECT_EQ(ActiveName(), "Presentation2") << "switched by taking the selection";

    // What is no tab changes nothing.
    struct Bad {
        const char* what;
        VARIANT child;
    };
    VARIANT text{};
    text.vt = VT_BSTR;
    // One past the last tab, a negative number, and a variant of another type. The text variant's
    // string is null, so there is nothing to free.
    const Bad kBad[] = {{"id 4", ChildId(4)}, {"id -1", ChildId(-1)}, {"no number", text}};
    for (const Bad& bad : kBad) {
        SCOPED_TRACE(bad.what);
        EXPECT_EQ(list.accDoDefaultAction(bad.child), E_INVALIDARG);
        Bstr name;
        EXPECT_EQ(list.get_accName(bad.child, name.Put()), E_INVALIDARG);
    }
    EXPECT_EQ(ActiveName(), "Presentation2");

    // A presentation closed is a tab less.
    Call(Get(app_, "ActivePresentation"), "Close");
    // The host's window may take the closing in later, hence the wait. With the second
    // presentation gone, child 2 is Presentation3: the numbers are places in the strip, not
    // lasting names of tabs.
    ASSERT_TRUE(WaitFor([&] { return list.get_accChildCount(&count) == S_OK && count == 2; }, 3000)) << count;
    EXPECT_EQ(AccName(list, 2), L"Presentation3");
}

// ---- In this process ----------------------------------------------------------------

class HostWindowInProcess : public testing::Test {
protected:
    void SetUp() override {
        window_.emplace(model_);
        SetWindowPos(window_->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        view_ = window_->View().Handle();
    }
    // Shown, with one presentation of that many slides, the window's answer served.
    hosts::PresentationId Show(int slides, int layout = 2) {
        // On the first call the slides are added while the model is not yet visible, and shown
        // together afterwards. The ids pile up in ids_ over several calls, so ids_.back() is the
        // last slide of the newest presentation.
        const auto presentation = model_.AddPresentation(true);
        for (int i = 1; i <= slides; ++i) ids_.push_back(model_.AddSlide(presentation, i, layout));
        model_.SetVisible(true);
        SetWindowPos(window_->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        Drawn();
        return presentation;
    }
    void Drawn() const {
        // Messages go first, because handling them may mark more to draw; the two calls after it
        // then paint whatever is still marked, so a shot taken next is up to date.
        ServeMessages();
        UpdateWindow(window_->Handle());
        RedrawWindow(view_, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    }
    bool Pending() const {
        // Only asks: the area stays marked, and with FALSE no background is erased, so the check
        // can be repeated without changing what is drawn.
        RECT update{};
        return GetUpdateRect(view_, &update, FALSE) != FALSE;
    }

    hosts::builtin::MemoryBackend model_;
    // Declared after the model it is built on, so it is destroyed first. Optional, so that a test
    // can end the window early while the model lives on.
    std::optional<hosts::builtin::window::HostWindow> window_;
    HWND view_ = nullptr;
    std::vector<hosts::SlideId> ids_;
};

TEST_F(HostWindowInProcess, TheLastOfAHundredThousandSlidesIsScrolledIntoView) {
    constexpr int kSlides = 100000;
    const auto presentation = Show(kSlides);
    model_.SetSchemeColor(presentation, std::span(&ids_.back(), 1), hosts::SchemeEntry::Background,
                          static_cast<std::int32_t>(kLastColour));
    for (const Way& way : kWays) {
        SCOPED_TRACE(way.name);
        SendMessageW(view_, WM_KEYDOWN, VK_HOME, 0);
        Drawn();
        EXPECT_FALSE(ScreenOf(view_).Has(kLastColour)) << "out of view at the top";
        way.scroll(view_, [this] { Drawn(); });
        Drawn();
        // Thumbnails are counted from 0. Looking only inside the rectangle also proves that the
        // view draws the slide where it says it does.
        EXPECT_TRUE(ScreenOf(view_).Has(kLastColour, window_->View().ThumbnailRect(kSlides - 1)));
        const SCROLLINFO bar = BarOf(view_);
        // A bar with a page can go no further than nMax - nPage + 1: with nMax 999 and a page of
        // 100 the last position is 900, and 900 + 100 - 1 = 999.
        EXPECT_EQ(bar.nPos + static_cast<int>(bar.nPage) - 1, bar.nMax) << "the bar at its end";
    }
    // Dragged by its thumb, the bar's end is the last row's.
    SendMessageW(view_, WM_KEYDOWN, VK_HOME, 0);
    const SCROLLINFO bar = BarOf(view_);
    // 1 << 20 is 1048576, far beyond the 65535 that the 16-bit position in a scroll message can
    // carry, so the range has to be read through the scroll info.
    EXPECT_GT(bar.nMax, 1 << 20) << "a range as tall as the grid";
}

TEST_F(HostWindowInProcess, TheTitleSlideHasItsTitleInTheMiddle) {
    struct Case {
        int layout;
        bool titleAtTheTop, titleInTheMiddle;
    };
    constexpr Case kCases[] = {{1, false, true}, {2, true, false}, {11, true, false}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.layout);
        const auto presentation = Show(1, c.layout);
        constexpr COLORREF kTitle = 0x000000CC;  // red
        model_.SetSchemeColor(presentation, std::span(&ids_.back(), 1), hosts::SchemeEntry::Title,
                              static_cast<std::int32_t>(kTitle));
        Drawn();
        const RECT thumb = window_->View().ThumbnailRect(0);
        const Screen screen = ScreenOf(view_);
        const int height = thumb.bottom - thumb.top, width = thumb.right - thumb.left;
        // For a thumbnail 160 high the top band covers rows 0 to 39 and the middle one 50 to 83.
        // The gap between them keeps the two findings apart.
        const RECT top{thumb.left, thumb.top, thumb.right, thumb.top + height / 4};
        const RECT middle{thumb.left, thumb.top + height * 5 / 16, thumb.right, thumb.top + height / 2 + 4};
        // A title at the top reaches into the left quarter, while a centred one stays clear of it,
        // so this tells the alignment as well as the height.
        const RECT leftQuarter{thumb.left, thumb.top, thumb.left + width / 4, thumb.bottom};
        EXPECT_EQ(screen.Has(kTitle, top), c.titleAtTheTop);
        EXPECT_EQ(screen.Has(kTitle, middle), c.titleInTheMiddle);
        EXPECT_EQ(screen.Has(kTitle, leftQuarter), c.titleAtTheTop) << "a title slide's title is centred";
        model_.Close(presentation);
    }
}

TEST_F(HostWindowInProcess, TheLastOfAMillionSlidesShowsItsNumberWhole) {
    constexpr int kSlides = 1000000;
    const auto presentation = Show(kSlides);
    model_.SetSchemeColor(presentation, std::span(&ids_.back(), 1), hosts::SchemeEntry::Background,
                          static_cast<std::int32_t>(kLastColour));
    SendMessageW(view_, WM_KEYDOWN, VK_END, 0);
    Drawn();
    const RECT thumb = window_->View().ThumbnailRect(kSlides - 1);
    const Screen screen = ScreenOf(view_);
    ASSERT_TRUE(screen.Has(kLastColour, thumb)) << "the last slide in view";
    // The number's ink: from where, to where, left of the thumbnail.
    const COLORREF background = screen.At(2, thumb.top + 2);
    int first = -1, last = -1;
    for (int y = thumb.top; y < thumb.top + 18; ++y)
        for (int x = 0; x < thumb.left; ++x)
            if (screen.At(x, y) != background) {
                first = first < 0 ? x : std::min(first, x);
                last = std::max(last, x);
            }
    ASSERT_GE(first, 0) << "no number";
    EXPECT_GT(first, 2) << "nothing cut at the left";
    // Both ends count, hence the + 1; the least width allows five pixels a digit, 35 in all, so a
    // number cut short or shortened with dots is likely to fail.
    EXPECT_GE(last - first + 1, 7 * 5) << "seven digits' width";
    // Leaves at least three empty columns between the last digit and the thumbnail.
    EXPECT_LE(last, thumb.left - 4) << "clear of the thumbnail";
}

TEST_F(HostWindowInProcess, AThousandPaintsLeaveNoGdiObject) {
    Show(11);
    const auto paint = [&] {
        // Without marking the view first, UpdateWindow would find nothing to do and no paint would
        // be counted.
        InvalidateRect(view_, nullptr, FALSE);
        UpdateWindow(view_);
    };
    for (int i = 0; i < 10; ++i) paint();  // the back buffer and the brushes made once
    // The process's count, where the system reports it; else the system's
    // free handles: as many made and let go again take the same ones, unless
    // a paint kept some.
    const auto freeHandles = [] {
        std::vector<UniqueBrush> probes;
        for (int i = 0; i < 512; ++i) probes.emplace_back(CreateSolidBrush(RGB(i % 256, 1, 2)));
        std::set<unsigned> slots;
        // The low word of a GDI handle is its place in the handle table; the high word changes
        // when a place is used again, so only the low words can be compared. A set makes their
        // order irrelevant.
        for (const UniqueBrush& probe : probes) slots.insert(LOWORD(reinterpret_cast<std::uintptr_t>(probe.Get())));
        return slots;
    };
    const DWORD before = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    const std::set<unsigned> freeBefore = freeHandles();
    for (int i = 0; i < 1000; ++i) paint();
    const DWORD after = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    EXPECT_EQ(after, before);
    // A count of 0 makes the comparison above hold whatever the paints did, so the free handles
    // decide instead.
    if (before == 0) {
        std::printf("GetGuiResources reports nothing here; the free handles are compared\n");
        EXPECT_EQ(freeHandles(), freeBefore);
    }
}

TEST_F(HostWindowInProcess, TheTabsToAssistiveToolsAnswerNoMoreOnceTheWindowIsGone) {
    // This fixture does not enter COM by itself. Declared first, so that it outlasts the
    // references taken below.
    const ComApartment apartment;
    model_.AddPresentation(true);
    Show(1);
    ComRef<IAccessible> strip = AccessibleOf(window_->Tabs().Handle());
    ASSERT_TRUE(strip);
    LONG count = 0;
    ASSERT_EQ(strip.Get()->get_accChildCount(&count), S_OK);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(AccName(*strip.Get(), 2), L"Presentation2");
    // The strip's accessible object is still referenced here and outlives its window, so each
    // later call has to fail instead of reaching for the window or the model.
    window_.reset();
    EXPECT_TRUE(FAILED(strip.Get()->get_accChildCount(&count)));
    Bstr name;
    EXPECT_TRUE(FAILED(strip.Get()->get_accName(ChildId(1), name.Put())));
    EXPECT_TRUE(FAILED(strip.Get()->accDoDefaultAction(ChildId(1))));
    EXPECT_EQ(model_.Find(*model_.ActivePresentation())->name, "Presentation2") << "nothing switched";
}

TEST_F(HostWindowInProcess, AChangeIsDrawnLaterAndOnlyWhereItShows) {
    const auto presentation = Show(100);
    // The checks below mean something only if nothing is marked beforehand.
    ASSERT_FALSE(Pending());
    // A recolour of a slide far out of view marks nothing; one in view marks its place.
    model_.SetSchemeColor(presentation, std::span(&ids_[90], 1), hosts::SchemeEntry::Background, 0x00112233);
    EXPECT_FALSE(Pending()) << "slide 91 is out of view";
    model_.SetSchemeColor(presentation, std::span(&ids_[0], 1), hosts::SchemeEntry::Background, 0x00112233);
    RECT update{};
    // Asked before any message is served: the change has marked the view but not painted it.
    ASSERT_TRUE(GetUpdateRect(view_, &update, FALSE)) << "drawn later, from the message loop";
    const RECT thumb = window_->View().ThumbnailRect(0);
    // The slack of 60 pixels leaves room for what is drawn beside the thumbnail, such as the
    // slide's number.
    EXPECT_LE(update.right - update.left, thumb.right - thumb.left + 60) << "only the slide's place";
    EXPECT_LE(update.bottom - update.top, thumb.bottom - thumb.top + 10);
    Drawn();
    EXPECT_TRUE(ScreenOf(view_).Has(0x00112233, thumb));

    // Hidden: nothing is marked, nothing drawn; shown, it is all there.
    model_.SetVisible(false);
    Drawn();
    model_.AddSlide(presentation, 1, 2);
    // The slide just added is not put into ids_, so ids_[1] still names the former second slide,
    // wherever it now stands.
    model_.SetSchemeColor(presentation, std::span(&ids_[1], 1), hosts::SchemeEntry::Background, 0x00445566);
    EXPECT_FALSE(Pending());
    model_.SetVisible(true);
    SetWindowPos(window_->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    Drawn();
    // Slide 2 moved to place 3 when a slide came first.
    EXPECT_TRUE(ScreenOf(view_).Has(0x00445566, window_->View().ThumbnailRect(2)));
}

// The owner of a window (it needs a display, which this binary has).
HWND StaticWindow(HWND parent) {
    // STATIC is a class of the system's own, so none has to be registered. Without WS_VISIBLE
    // nothing appears on the screen.
    return CreateWindowExW(0, L"STATIC", L"", parent ? WS_CHILD : WS_POPUP, 0, 0, 10, 10, parent, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

TEST(WindowsOwners, AWindowIsDestroyedOnceEvenWhenItsParentWentFirst) {
    UniqueWindow parent(StaticWindow(nullptr));
    ASSERT_TRUE(parent);
    UniqueWindow child(StaticWindow(parent.Get()));
    ASSERT_TRUE(child);
    // Kept as plain handles, because the owners no longer give them once reset.
    const HWND parentWindow = parent.Get(), childWindow = child.Get();
    // Windows destroys the children along with their parent, while child still holds the handle of
    // a window that is gone.
    parent.Reset();
    EXPECT_FALSE(IsWindow(parentWindow)) << "the parent is destroyed";
    EXPECT_FALSE(IsWindow(childWindow)) << "the child went with it";
    child.Reset();  // nothing left to destroy, and nothing else is
    EXPECT_FALSE(child);
}

}  // namespace
