// slideremote.exe under the system's window manager, driven from outside:
// the layout of its window, its keyboard, the error box, the title and the
// exit. Each case runs under the code page that the test's locale gives.
#include "app/Unit1.h"
#include "platform/ole/GdiOwners.h"
#include "platform/ole/WindowsOwners.h"
#include "recolour/ColorChoices.h"
#include "tests/wingui/Driver.h"

#include <psapi.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

const std::wstring kProgram = SLIDEREMOTE_EXE;

// The controls in the order of the layout, which is their order of stacking.
struct ControlRow {
    const char* name;
    const wchar_t* className;
    RECT bounds;  // left, top, right, bottom
    std::wstring text;
};

const wchar_t* ClassNameOf(formlayout::Kind kind) {
    switch (kind) {
        case formlayout::Kind::Label:
            return L"Static";
        case formlayout::Kind::Button:
        case formlayout::Kind::CheckBox:
            return L"Button";
        case formlayout::Kind::ComboBox:
            return L"ComboBox";
        case formlayout::Kind::Edit:
            return L"Edit";
    }
    return L"";
}

// The shared layout table as this system's windows show it.
std::vector<ControlRow> LayoutRows() {
    std::vector<ControlRow> rows;
    for (const formlayout::Control& c : formlayout::kControls) {
        const formlayout::Bounds& b = c.bounds;
        rows.push_back(
            {c.name, ClassNameOf(c.kind), {b.left, b.top, b.left + b.width, b.top + b.height}, Wide(c.text)});
    }
    return rows;
}

const std::vector<ControlRow> kLayout = LayoutRows();
using formlayout::kTabOrder;

HFONT WindowFont(const wchar_t* face, int height) {
    return CreateFontW(-height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, RUSSIAN_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
}

// The width of a text in the window's font of that character height (11 at
// 96 pixels per inch), measured here: "MS Sans Serif" in its Cyrillic face,
// or where the system has none at that height, its successors.
int TextWidth(const std::wstring& text, int height = 11) {
    const UniqueWindowContext screen = WindowContextOf(nullptr);
    const HDC context = screen.Get().context;
    int width = 0;
    for (const wchar_t* face : {L"MS Sans Serif", L"Microsoft Sans Serif", L"Tahoma"}) {
        const UniqueFont font(WindowFont(face, height));
        const UniqueSelection selected = SelectInto(context, font.Get());
        wchar_t got[LF_FACESIZE] = {};
        GetTextFaceW(context, LF_FACESIZE, got);
        TEXTMETRICW metrics{};
        GetTextMetricsW(context, &metrics);
        SIZE extent{};
        GetTextExtentPoint32W(context, text.c_str(), static_cast<int>(text.size()), &extent);
        width = extent.cx;
        if (std::wstring(got) == face && metrics.tmHeight - metrics.tmInternalLeading == height) break;
    }
    return width;
}

// A number of the layout, which holds at 96 pixels per inch, at another resolution.
int Scaled(int designed, int dpi) {
    return MulDiv(designed, dpi, 96);
}

int WidthOf(const RECT& r) {
    return r.right - r.left;
}

int HeightOf(const RECT& r) {
    return r.bottom - r.top;
}

// The frame around a window's client area at a resolution, as the system gives it.
RECT FrameAt(HWND window, int dpi) {
    RECT frame{};
    AdjustWindowRectExForDpi(&frame, static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)), FALSE,
                             static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE)), static_cast<UINT>(dpi));
    return frame;
}

// The window's controls at a resolution, against the layout: each rectangle
// scaled (a label's width is its text's), within a pixel of either rounding.
void ExpectLayoutAt(const std::vector<HWND>& controls, int dpi) {
    ASSERT_EQ(controls.size(), std::size(kLayout));
    for (std::size_t i = 0; i < std::size(kLayout); ++i) {
        const ControlRow& row = kLayout[i];
        const RECT bounds = BoundsOf(controls[i]);
        EXPECT_NEAR(bounds.left, Scaled(row.bounds.left, dpi), 1) << row.name << " at " << dpi;
        EXPECT_NEAR(bounds.top, Scaled(row.bounds.top, dpi), 1) << row.name << " at " << dpi;
        EXPECT_NEAR(HeightOf(bounds), Scaled(HeightOf(row.bounds), dpi), 1) << row.name << " at " << dpi;
        if (row.className != std::wstring(L"Static")) {
            EXPECT_NEAR(WidthOf(bounds), Scaled(WidthOf(row.bounds), dpi), 1) << row.name << " at " << dpi;
        }
    }
    for (Index list : {ComboBox1, ComboBox2}) {
        EXPECT_EQ(SendMessageW(controls[list], CB_GETITEMHEIGHT, 0, 0), Scaled(formlayout::kListRowHeight, dpi))
            << kLayout[list].name << "'s rows at " << dpi;
    }
}

constexpr Index kLabels[] = {Label1, Label2, Label3, Label4};

// The character height of the window's font, as its labels show it: each
// label is as wide as its text in the window's face at one height within a
// pixel of the layout's 11 at that resolution; 0 when none is.
int FontHeightOfLabels(const std::vector<HWND>& controls, int dpi) {
    for (int height : {Scaled(11, dpi), Scaled(11, dpi) - 1, Scaled(11, dpi) + 1}) {
        bool matches = true;
        for (Index label : kLabels) {
            matches = matches && WidthOf(BoundsOf(controls.at(label))) == TextWidth(kLayout[label].text, height);
        }
        if (matches) return height;
    }
    return 0;
}

// The colour of a pixel on the screen.
COLORREF ScreenPixel(POINT point) {
    const UniqueWindowContext screen = WindowContextOf(nullptr);
    return GetPixel(screen.Get().context, point.x, point.y);
}

// Whether a window shows exactly that icon: its pixels against the icon drawn
// here on the window's own background.
bool ShowsIcon(HWND window, HICON icon) {
    RECT bounds{};
    GetWindowRect(window, &bounds);
    const int width = 32, height = 32;
    // Declared in the order they go back in reverse: the bitmaps out of
    // their contexts before either goes, the screen last.
    const UniqueWindowContext screenContext = WindowContextOf(nullptr);
    const HDC screen = screenContext.Get().context;
    const UniqueMemoryContext shownContext(CreateCompatibleDC(screen));
    const UniqueMemoryContext drawnContext(CreateCompatibleDC(screen));
    const HDC shown = shownContext.Get(), drawn = drawnContext.Get();
    const UniqueBitmap shownBitmap(CreateCompatibleBitmap(screen, width, height));
    const UniqueBitmap drawnBitmap(CreateCompatibleBitmap(screen, width, height));
    const UniqueSelection shownSelected = SelectInto(shown, shownBitmap.Get());
    const UniqueSelection drawnSelected = SelectInto(drawn, drawnBitmap.Get());
    BitBlt(shown, 0, 0, width, height, screen, bounds.left, bounds.top, SRCCOPY);
    const UniqueBrush background(CreateSolidBrush(GetPixel(shown, 0, 0)));
    const RECT area{0, 0, width, height};
    FillRect(drawn, &area, background.Get());
    DrawIconEx(drawn, 0, 0, icon, width, height, 0, nullptr, DI_NORMAL);
    int differences = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) differences += GetPixel(shown, x, y) != GetPixel(drawn, x, y);
    }
    return differences == 0;
}

// What an error box showed, read while it was open.
struct SeenBox {
    std::wstring caption;
    std::wstring text;
    int buttons = 0;
    bool okButton = false;
    bool errorIcon = false;
    HWND owner = nullptr;
    bool formDisabled = false;
};

class WindowFixture : public testing::Test {
protected:
    WindowFixture() : program(kProgram) {}

    HWND Control(Index index) const { return controls.at(index); }

    void SetUp() override {
        ASSERT_TRUE(program.Started()) << "slideremote.exe did not show its window";
        controls = program.Controls();
        ASSERT_EQ(controls.size(), std::size(kLayout));
        ASSERT_TRUE(WaitFor([this] { return program.Focused() == Control(Button1); }))
            << "the focus did not go to Button1";
    }

    // Moves the focus to a control with Tab, as the user does.
    void FocusWithTab(Index index) {
        for (int i = 0; i < 12 && program.Focused() != Control(index); ++i) {
            PressKey(VK_TAB);
            WaitFor([&] { return program.Focused() != nullptr; }, 500);
            Sleep(30);
        }
        ASSERT_EQ(program.Focused(), Control(index)) << kLayout[index].name;
    }

    // Waits for an error box, records it and closes it with its OK button.
    std::optional<SeenBox> CloseErrorBox(DWORD milliseconds = 10000) {
        HWND box = nullptr;
        if (!WaitFor([&] { return (box = program.ErrorBox()) != nullptr; }, milliseconds)) return {};
        SeenBox seen;
        seen.caption = TextOf(box);
        wchar_t text[1024] = {};
        GetDlgItemTextW(box, 0xFFFF, text, 1024);
        seen.text = text;
        for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            if (ClassOf(child) == L"Button" && IsWindowVisible(child)) ++seen.buttons;
            if (ClassOf(child) == L"Static" && (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
                // Read once the box has painted itself.
                const HICON error = LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_HAND));
                seen.errorIcon = WaitFor([&] { return ShowsIcon(child, error); }, 3000);
            }
        }
        HWND ok = GetDlgItem(box, IDOK);
        seen.okButton = ok && ClassOf(ok) == L"Button";
        seen.owner = GetWindow(box, GW_OWNER);
        seen.formDisabled = !IsWindowEnabled(program.Form());
        PostMessageW(ok, BM_CLICK, 0, 0);
        WaitFor([&] { return !IsWindow(box) || !IsWindowVisible(box); });
        return seen;
    }

    // No error box comes up within a while.
    bool NoErrorBox() {
        Settle();
        return !WaitFor([&] { return program.ErrorBox() != nullptr; }, 300);
    }

    // Before any start a click's command fails: its error box shows that the
    // click happened, and no box shows that it did not.
    void ExpectClicked(bool clicked, const char* name) {
        if (clicked) {
            const auto box = CloseErrorBox();
            ASSERT_TRUE(box) << name;
            EXPECT_EQ(box->text, L"Invalid variant operation.") << name;
        } else {
            EXPECT_TRUE(NoErrorBox()) << name;
            if (program.ErrorBox()) CloseErrorBox();
        }
    }

    Program program;
    std::vector<HWND> controls;
};

TEST(CodePage, IsTheOneTheLocaleGives) {
    const char* expected = std::getenv("SLIDEREMOTE_EXPECTED_ACP");
    ASSERT_NE(expected, nullptr) << "SLIDEREMOTE_EXPECTED_ACP names the code page of this run";
    EXPECT_EQ(GetACP(), static_cast<UINT>(std::atoi(expected)));
}

TEST_F(WindowFixture, FormHasItsCaptionPlaceSizeAndColour) {
    EXPECT_EQ(TextOf(program.Form()), L"Form1");
    EXPECT_EQ(ClassOf(program.Form()), L"TForm");
    const RECT outer = BoundsOf(program.Form());
    EXPECT_EQ(outer.left, formlayout::kWindow.left);
    EXPECT_EQ(outer.top, formlayout::kWindow.top);
    EXPECT_EQ(outer.right - outer.left, formlayout::kWindow.width);
    EXPECT_EQ(outer.bottom - outer.top, formlayout::kWindow.height);
    const LONG style = GetWindowLongW(program.Form(), GWL_STYLE);
    for (LONG part : {WS_CAPTION, WS_SYSMENU, WS_MINIMIZEBOX, WS_MAXIMIZEBOX, WS_THICKFRAME}) {
        EXPECT_TRUE(style & part) << std::hex << part;
    }
    // Filled with clBtnFace where no control is.
    POINT empty{8, 8};
    ClientToScreen(program.Form(), &empty);
    EXPECT_EQ(ScreenPixel(empty), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(GetMenu(program.Form()), nullptr);
    // Owned by the application's window, which carries the program on the taskbar.
    EXPECT_EQ(GetWindow(program.Form(), GW_OWNER), program.Application());
}

TEST_F(WindowFixture, ControlsFollowTheLayout) {
    for (std::size_t i = 0; i < std::size(kLayout); ++i) {
        const ControlRow& row = kLayout[i];
        HWND control = controls[i];
        EXPECT_EQ(ClassOf(control), row.className) << row.name;
        EXPECT_EQ(TextOf(control), row.text) << row.name;
        const RECT bounds = BoundsOf(control);
        EXPECT_EQ(bounds.left, row.bounds.left) << row.name;
        EXPECT_EQ(bounds.top, row.bounds.top) << row.name;
        EXPECT_EQ(bounds.bottom, row.bounds.bottom) << row.name;
        if (row.className == std::wstring(L"Static")) {
            // A label is as wide as its text in the window's font, and shows it whole.
            EXPECT_EQ(bounds.right - bounds.left, TextWidth(row.text)) << row.name;
            EXPECT_LE(bounds.right, 416) << row.name;
            EXPECT_FALSE(GetWindowLongW(control, GWL_STYLE) & WS_TABSTOP) << row.name;
        } else {
            EXPECT_EQ(bounds.right, row.bounds.right) << row.name;
            EXPECT_TRUE(GetWindowLongW(control, GWL_STYLE) & WS_TABSTOP) << row.name;
        }
    }
}

TEST_F(WindowFixture, ButtonsAndTheCheckBoxAreOfTheirKinds) {
    for (Index button : {Button1, Button2, Button3, Button4, Button5, Button6}) {
        // A plain push button: never a default button.
        EXPECT_EQ(GetWindowLongW(Control(button), GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON) << kLayout[button].name;
        // Every caption fits its button.
        const RECT bounds = BoundsOf(Control(button));
        EXPECT_LE(TextWidth(kLayout[button].text), bounds.right - bounds.left - 4) << kLayout[button].name;
    }
    EXPECT_EQ(GetWindowLongW(Control(CheckBox1), GWL_STYLE) & BS_TYPEMASK, BS_AUTOCHECKBOX);
    EXPECT_FALSE(GetWindowLongW(Control(CheckBox1), GWL_STYLE) & BS_LEFTTEXT);
    EXPECT_EQ(SendMessageW(Control(CheckBox1), BM_GETCHECK, 0, 0), BST_UNCHECKED);
}

TEST_F(WindowFixture, ColourListsHoldTheFiveColoursWithNothingSelected) {
    for (Index list : {ComboBox1, ComboBox2}) {
        HWND combo = Control(list);
        EXPECT_EQ(GetWindowLongW(combo, GWL_STYLE) & 3, CBS_DROPDOWN) << kLayout[list].name;
        ASSERT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 5) << kLayout[list].name;
        for (int i = 0; i < 5; ++i) {
            wchar_t item[64] = {};
            SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item));
            EXPECT_EQ(std::wstring(item), Wide(ColorChoiceRows[i].name)) << kLayout[list].name << " item " << i;
        }
        EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), CB_ERR) << kLayout[list].name;
        EXPECT_EQ(SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0), formlayout::kListRowHeight) << kLayout[list].name;
    }
    EXPECT_GE(static_cast<unsigned long>(SendMessageW(Control(Edit1), EM_GETLIMITTEXT, 0, 0)), 0x7FFFFFFEul);
}

TEST_F(WindowFixture, TabAndShiftTabFollowTheTabOrder) {
    for (std::size_t i = 1; i <= std::size(kTabOrder); ++i) {
        const Index expected = kTabOrder[i % std::size(kTabOrder)];
        PressKey(VK_TAB);
        EXPECT_TRUE(WaitFor([&] { return program.Focused() == Control(expected); }, 3000)) << kLayout[expected].name;
    }
    for (std::size_t i = std::size(kTabOrder); i-- > 0;) {
        const Index expected = kTabOrder[i];
        PressKey(VK_TAB, {VK_SHIFT});
        EXPECT_TRUE(WaitFor([&] { return program.Focused() == Control(expected); }, 3000)) << kLayout[expected].name;
    }
}

// Before any start every command fails: its error box shows that a click happened.
TEST_F(WindowFixture, KeysClickOnlyTheFocusedButtonWithNoModifierHeld) {
    struct Case {
        const char* name;
        Index focus;
        WORD key;
        std::initializer_list<WORD> modifiers;
        bool extended;
        bool clicks;
    };
    const Case cases[] = {
        {"Return on Button4", Button4, VK_RETURN, {}, false, true},
        {"Enter on the keypad on Button3", Button3, VK_RETURN, {}, true, true},
        {"Space on Button5", Button5, VK_SPACE, {}, false, true},
        {"Shift+Return on Button4", Button4, VK_RETURN, {VK_SHIFT}, false, false},
        {"Ctrl+Return on Button4", Button4, VK_RETURN, {VK_CONTROL}, false, false},
        {"Alt+Return on Button4", Button4, VK_RETURN, {VK_MENU}, false, false},
        {"Shift+Space on Button5", Button5, VK_SPACE, {VK_SHIFT}, false, false},
        {"Ctrl+Space on Button5", Button5, VK_SPACE, {VK_CONTROL}, false, false},
        {"Escape on Button4", Button4, VK_ESCAPE, {}, false, false},
        {"Return in Edit1", Edit1, VK_RETURN, {}, false, false},
        {"Escape in Edit1", Edit1, VK_ESCAPE, {}, false, false},
        {"Return in ComboBox1", ComboBox1, VK_RETURN, {}, false, false},
        {"Return in ComboBox2", ComboBox2, VK_RETURN, {}, false, false},
        {"Return on CheckBox1", CheckBox1, VK_RETURN, {}, false, false},
    };
    for (const Case& c : cases) {
        FocusWithTab(c.focus);
        PressKey(c.key, c.modifiers, c.extended);
        ASSERT_NO_FATAL_FAILURE(ExpectClicked(c.clicks, c.name));
        EXPECT_TRUE(IsWindowVisible(program.Form())) << c.name;
    }
    EXPECT_EQ(SendMessageW(Control(CheckBox1), BM_GETCHECK, 0, 0), BST_UNCHECKED);
}

TEST_F(WindowFixture, EveryCommandBeforeAStartShowsItsFailure) {
    struct Case {
        Index control;
        const wchar_t* text;
    };
    // No presentation program is registered in this system: the class string is unknown.
    const Case cases[] = {
        {Button1, L"OLE error 800401F3."},        {Button2, L"Invalid variant operation."},
        {Button3, L"Invalid variant operation."}, {Button4, L"Invalid variant operation."},
        {Button5, L"Invalid variant operation."}, {CheckBox1, L"Invalid variant operation."},
    };
    for (const Case& c : cases) {
        FocusWithTab(c.control);
        PostMessageW(Control(c.control), BM_CLICK, 0, 0);
        const auto box = CloseErrorBox();
        ASSERT_TRUE(box) << kLayout[c.control].name;
        EXPECT_EQ(box->text, c.text) << kLayout[c.control].name << ": " << Printable(box->text);
        EXPECT_EQ(box->caption, L"slideremote") << kLayout[c.control].name;
        EXPECT_EQ(box->buttons, 1) << kLayout[c.control].name;
        EXPECT_TRUE(box->okButton) << kLayout[c.control].name;
        EXPECT_TRUE(box->errorIcon) << kLayout[c.control].name;
        EXPECT_EQ(box->owner, program.Application()) << kLayout[c.control].name;
        EXPECT_TRUE(box->formDisabled) << kLayout[c.control].name;
        // Dismissed, the box gives the window back with the focus where it was.
        EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(program.Form()) != FALSE; })) << kLayout[c.control].name;
        EXPECT_TRUE(WaitFor([&] { return program.Focused() == Control(c.control); }, 3000)) << kLayout[c.control].name;
    }
}

TEST_F(WindowFixture, TheMouseClicksButtonsAndTheCheckBoxButNeverFocusesALabel) {
    struct Case {
        const char* name;
        Index control;
        POINT press;
        std::optional<POINT> release;
        bool clicks;
    };
    const Case cases[] = {
        {"Button3", Button3, {60, 12}, {}, true},
        {"CheckBox1's box", CheckBox1, {6, 8}, {}, true},
        {"CheckBox1's caption", CheckBox1, {60, 8}, {}, true},
        {"Button3, released outside", Button3, {60, 12}, POINT{-30, -30}, false},
        {"Label3", Label3, {20, 6}, {}, false},
    };
    for (const Case& c : cases) {
        FocusWithTab(Edit1);
        MouseClick(Control(c.control), c.press, c.release);
        ASSERT_NO_FATAL_FAILURE(ExpectClicked(c.clicks, c.name));
    }
    // Two clicks on the check box: unchecked again. A label never took the focus.
    EXPECT_EQ(SendMessageW(Control(CheckBox1), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(program.Focused(), Control(Edit1));
}

TEST_F(WindowFixture, CheckBoxTogglesBeforeItsClickAndKeepsItsState) {
    HWND check = Control(CheckBox1);
    PostMessageW(check, BM_CLICK, 0, 0);
    HWND box = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (box = program.ErrorBox()) != nullptr; }));
    // Checked already while its click's failure is shown.
    EXPECT_EQ(SendMessageW(check, BM_GETCHECK, 0, 0), BST_CHECKED);
    auto seen = CloseErrorBox();
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->text, L"Invalid variant operation.");
    EXPECT_EQ(SendMessageW(check, BM_GETCHECK, 0, 0), BST_CHECKED);
    // Space toggles it back, and clicks again.
    FocusWithTab(CheckBox1);
    PressKey(VK_SPACE);
    ASSERT_TRUE(WaitFor([&] { return program.ErrorBox() != nullptr; }));
    EXPECT_EQ(SendMessageW(check, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    seen = CloseErrorBox();
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->text, L"Invalid variant operation.");
}

// Button6 reads the colour lists: before a start, a list with an item
// selected makes it fail, a list with none lets it end without a host call.
TEST_F(WindowFixture, ColourListsSelectAnItemOnlyWhileTheFieldShowsIt) {
    HWND combo = Control(ComboBox1);
    const auto clickButton6 = [&] { PostMessageW(Control(Button6), BM_CLICK, 0, 0); };
    clickButton6();
    EXPECT_TRUE(NoErrorBox()) << "nothing selected";

    SendMessageW(combo, CB_SETCURSEL, 2, 0);
    SendMessageW(program.Form(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(combo));
    EXPECT_EQ(TextOf(combo), L"Синий");
    clickButton6();
    auto box = CloseErrorBox();
    ASSERT_TRUE(box) << "an item selected";
    EXPECT_EQ(box->text, L"Invalid variant operation.");

    // Typed over: no item is selected any more, and typing adds none.
    SendMessageW(combo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"Жёлтый"));
    clickButton6();
    EXPECT_TRUE(NoErrorBox()) << "text that is no item";
    EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 5);
    EXPECT_EQ(TextOf(combo), L"Жёлтый");
}

TEST_F(WindowFixture, TheTypedSlideNumbersReachTheirMessageInAnyScript) {
    SendMessageW(Control(Edit1), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"1, Ё"));
    PostMessageW(Control(Button6), BM_CLICK, 0, 0);
    const auto box = CloseErrorBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text, L"' Ё' is not a valid integer value.") << Printable(box->text);
}

// At every display scaling the window is laid out as a form designed at 96
// pixels per inch is scaled: where it was designed, its client area, every
// control, the font and the colour lists' rows scaled, the frame of that
// resolution around it, and every text whole in its control.
class ScaledWindowTest : public testing::TestWithParam<int> {};

TEST_P(ScaledWindowTest, LayoutFontAndTextsFollowTheResolution) {
    const int dpi = GetParam();
    const DisplayResolution resolution(static_cast<DWORD>(dpi));
    Program program(kProgram);
    ASSERT_TRUE(program.Started());
    HWND form = program.Form();

    const RECT outer = BoundsOf(form);
    EXPECT_EQ(outer.left, formlayout::kWindow.left);
    EXPECT_EQ(outer.top, formlayout::kWindow.top);
    RECT client{};
    GetClientRect(form, &client);
    const RECT designedFrame = FrameAt(form, 96), frame = FrameAt(form, dpi);
    EXPECT_NEAR(client.right, Scaled(formlayout::kWindow.width - WidthOf(designedFrame), dpi), 1);
    EXPECT_NEAR(client.bottom, Scaled(formlayout::kWindow.height - HeightOf(designedFrame), dpi), 1);
    EXPECT_EQ(WidthOf(outer), client.right + WidthOf(frame));
    EXPECT_EQ(HeightOf(outer), client.bottom + HeightOf(frame));

    const std::vector<HWND> controls = program.Controls();
    ASSERT_NO_FATAL_FAILURE(ExpectLayoutAt(controls, dpi));
    const int fontHeight = FontHeightOfLabels(controls, dpi);
    ASSERT_NE(fontHeight, 0) << "the labels are as wide as their texts in no font within a pixel of "
                             << Scaled(11, dpi);

    // Every text whole in its control, in the control's font.
    for (Index label : kLabels) EXPECT_LE(BoundsOf(controls[label]).right, client.right) << kLayout[label].name;
    for (Index button : {Button1, Button2, Button3, Button4, Button5, Button6}) {
        EXPECT_LE(TextWidth(kLayout[button].text, fontHeight), WidthOf(BoundsOf(controls[button])) - Scaled(4, dpi))
            << kLayout[button].name;
    }
    // The check box's glyph, 13 at 96, within its height; glyph and caption within its width.
    const RECT check = BoundsOf(controls[CheckBox1]);
    EXPECT_GE(HeightOf(check), Scaled(13, dpi));
    EXPECT_LE(Scaled(13 + 4, dpi) + TextWidth(kLayout[CheckBox1].text, fontHeight), WidthOf(check));

    // The error box at the window's resolution: the system's box has an OK
    // button 21 to 30 pixels high at 96 (26 under Wine), and so much more as
    // the resolution is higher.
    PostMessageW(controls[Button2], BM_CLICK, 0, 0);
    HWND box = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (box = program.ErrorBox()) != nullptr; }));
    HWND ok = GetDlgItem(box, IDOK);
    EXPECT_GE(HeightOf(BoundsOf(ok)), Scaled(21, dpi));
    EXPECT_LE(HeightOf(BoundsOf(ok)), Scaled(30, dpi));
    PostMessageW(ok, BM_CLICK, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return !program.ErrorBox(); }));
}

INSTANTIATE_TEST_SUITE_P(Resolutions, ScaledWindowTest, testing::Values(96, 120, 144, 192),
                         [](const testing::TestParamInfo<int>& info) { return std::to_string(info.param) + "dpi"; });

// Moved to a monitor of another resolution (WM_DPICHANGED), the window takes
// the rectangle that the system suggests and lays itself out anew; back at
// 96, every number is the layout's again.
TEST(Window, LaysItselfOutAnewWhenItsResolutionChanges) {
    const auto form = std::make_unique<TForm1>();
    const std::vector<HWND> controls = ControlsOf(form->Handle());
    for (int dpi : {144, 120, 192, 96}) {
        RECT suggested{100, 80, 100 + Scaled(formlayout::kWindow.width, dpi),
                       80 + Scaled(formlayout::kWindow.height, dpi)};
        SendMessageW(form->Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
        const RECT outer = BoundsOf(form->Handle());
        EXPECT_TRUE(EqualRect(&outer, &suggested))
            << dpi << ": " << outer.left << "," << outer.top << " " << WidthOf(outer) << "x" << HeightOf(outer);
        ExpectLayoutAt(controls, dpi);
        EXPECT_NE(FontHeightOfLabels(controls, dpi), 0) << dpi;
    }
    for (std::size_t i = 0; i < std::size(kLayout); ++i) {
        const RECT bounds = BoundsOf(controls[i]);
        const ControlRow& row = kLayout[i];
        EXPECT_EQ(bounds.left, row.bounds.left) << row.name;
        EXPECT_EQ(bounds.top, row.bounds.top) << row.name;
        EXPECT_EQ(bounds.bottom, row.bounds.bottom) << row.name;
        if (row.className != std::wstring(L"Static")) {
            EXPECT_EQ(bounds.right, row.bounds.right) << row.name;
        }
    }
}

TEST(Window, ClosingEndsTheProgramWithExitCodeZero) {
    struct Case {
        const char* name;
        std::function<void(const Program&)> close;
    };
    const Case cases[] = {
        {"WM_CLOSE to the window", [](const Program& p) { PostMessageW(p.Form(), WM_CLOSE, 0, 0); }},
        {"Close in the system menu", [](const Program& p) { PostMessageW(p.Form(), WM_SYSCOMMAND, SC_CLOSE, 0); }},
        {"Alt+F4", [](const Program&) { PressKey(VK_F4, {VK_MENU}); }},
        {"Close on the taskbar entry", [](const Program& p) { PostMessageW(p.Application(), WM_CLOSE, 0, 0); }},
        {"log-off",
         [](const Program& p) {
             SendMessageTimeoutW(p.Application(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG, 5000,
                                 nullptr);
             SendMessageTimeoutW(p.Application(), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG, 5000,
                                 nullptr);
         }},
    };
    for (const Case& c : cases) {
        Program program(kProgram);
        ASSERT_TRUE(program.Started()) << c.name;
        ASSERT_TRUE(WaitFor([&] { return program.Focused() != nullptr; })) << c.name;
        c.close(program);
        EXPECT_EQ(program.WaitForExit(), std::optional<DWORD>(0)) << c.name;
    }
}

TEST(Window, OpensMaximisedOrMinimisedWhenAskedTo) {
    {
        Program program(kProgram, SW_SHOWMAXIMIZED);
        ASSERT_TRUE(program.Started());
        EXPECT_TRUE(WaitFor([&] { return IsZoomed(program.Form()) != FALSE; }));
        EXPECT_TRUE(WaitFor([&] { return program.Focused() == program.Controls().at(Button1); }));
    }
    {
        Program program(kProgram, SW_SHOWMINNOACTIVE);
        ASSERT_TRUE(program.Started());
        EXPECT_TRUE(IsIconic(program.Form()));
        // Restored and active for the first time: the focus goes to Button1.
        PostMessageW(program.Form(), WM_SYSCOMMAND, SC_RESTORE, 0);
        EXPECT_TRUE(WaitFor([&] { return program.Focused() == program.Controls().at(Button1); }));
    }
    {
        Program program(kProgram, SW_SHOWNORMAL);
        ASSERT_TRUE(program.Started());
        EXPECT_FALSE(IsZoomed(program.Form()));
        EXPECT_FALSE(IsIconic(program.Form()));
    }
}

// The resource directory of an icon group, as the executable stores it.
#pragma pack(push, 2)
struct IconDirectoryEntry {
    BYTE width, height, colourCount, reserved;
    WORD planes, bitCount;
    DWORD bytes;
    WORD id;
};
struct IconDirectory {
    WORD reserved, type, count;
    IconDirectoryEntry entries[1];
};
#pragma pack(pop)

// The bytes of an executable's icon MAINICON, checked to be one image of
// 32 x 32 pixels with 16 colours.
std::vector<BYTE> MainIconOf(const std::wstring& executable) {
    const UniqueModule module(LoadLibraryExW(executable.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    EXPECT_TRUE(module);
    if (!module) return {};
    const HMODULE image = module.Get();
    std::vector<BYTE> bytes;
    HRSRC group = FindResourceW(image, L"MAINICON", MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
    const auto* directory =
        group ? static_cast<const IconDirectory*>(LockResource(LoadResource(image, group))) : nullptr;
    EXPECT_NE(directory, nullptr) << "no MAINICON";
    if (directory) {
        EXPECT_EQ(directory->count, 1) << "one image";
        EXPECT_EQ(directory->entries[0].width, 32);
        EXPECT_EQ(directory->entries[0].height, 32);
        EXPECT_EQ(directory->entries[0].colourCount, 16);
        EXPECT_EQ(directory->entries[0].bitCount, 4);
        if (HRSRC icon = FindResourceW(image, MAKEINTRESOURCEW(directory->entries[0].id), MAKEINTRESOURCEW(3))) {
            const auto* data = static_cast<const BYTE*>(LockResource(LoadResource(image, icon)));
            bytes.assign(data, data + SizeofResource(image, icon));
        }
    }
    return bytes;
}

TEST(Executable, CarriesItsIconAndItsVersion) {
    // The built-in host's server shows the program's icon too.
    const std::vector<BYTE> icon = MainIconOf(kProgram);
    EXPECT_FALSE(icon.empty());
    EXPECT_EQ(MainIconOf(SLIDEREMOTE_HOST_EXE), icon) << "slideremote-host.exe";

    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(kProgram.c_str(), &ignored);
    ASSERT_GT(size, 0u) << "no version resource";
    std::vector<BYTE> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(kProgram.c_str(), 0, size, info.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(fixed->dwFileVersionMS, static_cast<DWORD>(PROJECT_VERSION_MAJOR << 16 | PROJECT_VERSION_MINOR));
    EXPECT_EQ(fixed->dwFileVersionLS, static_cast<DWORD>(PROJECT_VERSION_PATCH << 16));
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
    wchar_t* text = nullptr;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\StringFileInfo\\040904B0\\FileVersion", reinterpret_cast<void**>(&text),
                               &length));
    EXPECT_EQ(std::wstring(text), PROJECT_VERSION_TEXT);
}

// The manifest takes effect: the themed controls of Common Controls 6, and
// the window laid out by the program itself at its monitor's resolution.
TEST(Executable, RunsWithItsManifest) {
    Program program(kProgram);
    ASSERT_TRUE(program.Started());
    EXPECT_EQ(GetAwarenessFromDpiAwarenessContext(GetWindowDpiAwarenessContext(program.Form())),
              DPI_AWARENESS_PER_MONITOR_AWARE);
    HMODULE modules[512];
    DWORD bytes = 0;
    ASSERT_TRUE(K32EnumProcessModules(program.Process(), modules, sizeof modules, &bytes));
    std::vector<std::wstring> controlLibraries;
    for (DWORD i = 0; i < bytes / sizeof(HMODULE) && i < std::size(modules); ++i) {
        wchar_t path[MAX_PATH] = {};
        K32GetModuleFileNameExW(program.Process(), modules[i], path, MAX_PATH);
        CharLowerW(path);
        if (std::wstring_view(path).ends_with(L"\\comctl32.dll")) controlLibraries.push_back(path);
    }
    ASSERT_EQ(controlLibraries.size(), 1u);
    EXPECT_NE(controlLibraries[0].find(L"microsoft.windows.common-controls_6595b64144ccf1df_6."), std::wstring::npos)
        << Printable(controlLibraries[0]);
}

// A GUI program has no console to print on: it answers its command line in
// a message box captioned with its title, and opens no window of its own.
TEST(Executable, AnswersItsCommandLineInAMessageBoxWithoutItsWindow) {
    struct Case {
        const wchar_t* arguments;
        std::wstring said;  // in the box
        DWORD exitCode;
    };
    const std::wstring version = std::wstring(L"slideremote ") + PROJECT_VERSION_TEXT;
    const Case cases[] = {
        {L"/?", L"Usage: slideremote [options]", 0},
        {L"-?", L"/?, -h, --help", 0},
        {L"--HELP", L"-v, --version", 0},
        {L"-h", L"presentation program", 0},
        {L"/version", version, 0},
        {L"-V", version, 0},
        {L"/bogus", L"Unknown option '/bogus'. slideremote /? lists its options.", 2},
        {L"slides.pptx", L"It takes no arguments ('slides.pptx').", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Printable(c.arguments));
        Program program(kProgram, c.arguments);
        HWND box = nullptr;
        ASSERT_TRUE(WaitFor([&] { return (box = program.ErrorBox()) != nullptr; }));
        EXPECT_EQ(TextOf(box), L"slideremote");
        wchar_t text[2048] = {};
        GetDlgItemTextW(box, 0xFFFF, text, 2048);
        EXPECT_NE(std::wstring_view(text).find(c.said), std::wstring_view::npos) << Printable(text);
        EXPECT_FALSE(program.Form());
        PostMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
        EXPECT_EQ(program.WaitForExit(), std::optional<DWORD>(c.exitCode));
    }
}

TEST(Window, TheTitleComesFromTheExecutablesName) {
    wchar_t folder[MAX_PATH] = {};
    ASSERT_GT(GetTempPathW(MAX_PATH, folder), 0u);
    const std::wstring copy = std::wstring(folder) + L"МОЙ.Пульт.exe";
    ASSERT_TRUE(CopyFileW(kProgram.c_str(), copy.c_str(), FALSE));
    {
        Program program(copy);
        ASSERT_TRUE(program.Started());
        EXPECT_EQ(TextOf(program.Application()), L"Мой");
        // The window's own caption is another text.
        EXPECT_EQ(TextOf(program.Form()), L"Form1");
        PostMessageW(program.Controls().at(Button2), BM_CLICK, 0, 0);
        HWND box = nullptr;
        ASSERT_TRUE(WaitFor([&] { return (box = program.ErrorBox()) != nullptr; }));
        EXPECT_EQ(TextOf(box), L"Мой");
        PostMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
        PostMessageW(program.Form(), WM_CLOSE, 0, 0);
        EXPECT_EQ(program.WaitForExit(), std::optional<DWORD>(0));
    }
    DeleteFileW(copy.c_str());
}

}  // namespace
