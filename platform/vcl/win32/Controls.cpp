#include "platform/vcl/Controls.h"

#include "platform/vcl/ClickDispatch.h"
#include "platform/vcl/win32/DisplayResolution.h"
#include "platform/vcl/win32/HostCallWait.h"
#include "platform/vcl/win32/ProgramIcon.h"

#include <string>
#include <utility>

namespace {

constexpr wchar_t kFormClass[] = L"TForm";
// Rows that the colour lists drop down before they scroll.
constexpr int kDropDownRows = 8;

HWND formOwner = nullptr;

bool KeyHeld(int key) {
    return (GetKeyState(key) & 0x8000) != 0;
}

bool ModifierHeld() {
    return KeyHeld(VK_SHIFT) || KeyHeld(VK_CONTROL) || KeyHeld(VK_MENU);
}

void RegisterFormClass() {
    static const bool registered = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.style = CS_DBLCLKS;
        windowClass.lpfnWndProc = DefWindowProcW;  // replaced per window once its object is known
        windowClass.hInstance = GetModuleHandleW(nullptr);
        // A form has no icon of its own: it shows the program's.
        windowClass.hIcon = TheProgramIcon().large;
        windowClass.hIconSm = TheProgramIcon().small;
        windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);  // clBtnFace
        windowClass.lpszClassName = kFormClass;
        return RegisterClassExW(&windowClass) != 0;
    }();
    (void)registered;
}

HFONT CreateFaceFont(const TFont& font, const wchar_t* face) {
    return CreateFontW(font.Height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, static_cast<DWORD>(font.Charset),
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
}

// Whether the system gives a font in that face and, for a height in pixels
// (negative), at exactly that character height: a bitmap face has a few
// sizes only, and at any other it would be drawn too small or too large.
bool GivesFaceAndHeight(HFONT font, const wchar_t* face, int height) {
    const UniqueWindowContext screen = WindowContextOf(nullptr);
    const HDC context = screen.Get().context;
    const UniqueSelection selected = SelectInto(context, font);
    wchar_t given[LF_FACESIZE] = {};
    GetTextFaceW(context, LF_FACESIZE, given);
    TEXTMETRICW metrics{};
    GetTextMetricsW(context, &metrics);
    return std::wstring_view(given) == face && (height >= 0 || metrics.tmHeight - metrics.tmInternalLeading == -height);
}

// The font of a form. Where the system has "MS Sans Serif" only in other
// character sets (the bitmap face of a Western system has no Cyrillic
// letters) or not at that height (its bitmaps come in a few sizes for 96
// pixels per inch), its successors stand in, as on Windows itself, rather
// than whatever face the font mapper would pick.
UniqueFont CreateWindowFont(const TFont& font) {
    const std::wstring face = ToOleString(font.Name);
    UniqueFont created(CreateFaceFont(font, face.c_str()));
    if (!created || font.Name != "MS Sans Serif" || GivesFaceAndHeight(created.Get(), face.c_str(), font.Height)) {
        return created;
    }
    for (const wchar_t* successor : {L"Microsoft Sans Serif", L"Tahoma"}) {
        UniqueFont standIn(CreateFaceFont(font, successor));
        if (standIn && GivesFaceAndHeight(standIn.Get(), successor, font.Height)) return standIn;
    }
    return created;
}

}  // namespace

// ---- TWinControl --------------------------------------------------------------

TWinControl::~TWinControl() = default;

void TWinControl::SetBounds(int left, int top, int width, int height) {
    designed_ = {left, top, width, height};
    PlaceOnceLaidOut();
}

// ---- TControl -------------------------------------------------------------------

TControl::TControl(TForm* parent, const wchar_t* className, DWORD style, DWORD extendedStyle, int height)
    : parent_(parent) {
    handle_.Reset(CreateWindowExW(extendedStyle, className, L"", WS_CHILD | WS_VISIBLE | style, 0, 0, 0, height,
                                  parent->Handle(), nullptr, GetModuleHandleW(nullptr), nullptr));
    SetWindowLongPtrW(handle_.Get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    if (parent->Font()) SendMessageW(handle_.Get(), WM_SETFONT, reinterpret_cast<WPARAM>(parent->Font()), FALSE);
    parent->Adopt(this);
}

void TControl::SetText(std::string_view text) {
    SetWindowTextW(handle_.Get(), ToOleString(text).c_str());
}

bool TControl::LaidOut() const noexcept {
    return parent_->LaidOut();
}

int TControl::Scaled(int designed) const {
    return ScaleToDpi(designed, parent_->Dpi());
}

bool TControl::Drawn() const noexcept {
    return parent_->Visible();
}

void TControl::Place() {
    const Bounds& designed = Designed();
    MoveWindow(handle_.Get(), Scaled(designed.left), Scaled(designed.top), Scaled(designed.width),
               Scaled(designed.height), Drawn());
}

// ---- TForm ----------------------------------------------------------------------

platform::vcl::FormBase::FormBase() {
    RegisterFormClass();
    handle_.Reset(CreateWindowExW(0, kFormClass, L"", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, formOwner, nullptr,
                                  GetModuleHandleW(nullptr), nullptr));
    SetWindowLongPtrW(handle_.Get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrW(handle_.Get(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&FormBase::WindowProcedure));
    dpi_ = DpiOf(handle_.Get());
}

platform::vcl::FormBase::~FormBase() {
    // The controls go first, while their parent still exists.
    controls_.clear();
    // No message reaches this object once it goes.
    if (handle_ && IsWindow(handle_.Get())) {
        SetWindowLongPtrW(handle_.Get(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DefWindowProcW));
        SetWindowLongPtrW(handle_.Get(), GWLP_USERDATA, 0);
    }
    handle_.Reset();
}

void platform::vcl::FormBase::SetOwnerWindow(HWND owner) noexcept {
    formOwner = owner;
}

TForm* platform::vcl::FormBase::Of(HWND window) noexcept {
    for (HWND candidate = window; candidate; candidate = GetParent(candidate)) {
        wchar_t className[16] = {};
        if (GetClassNameW(candidate, className, 16) > 0 && std::wstring_view(className) == kFormClass) {
            return static_cast<TForm*>(reinterpret_cast<FormBase*>(GetWindowLongPtrW(candidate, GWLP_USERDATA)));
        }
        if (!(GetWindowLongW(candidate, GWL_STYLE) & WS_CHILD)) break;
    }
    return nullptr;
}

void platform::vcl::FormBase::Place() {
    const Bounds& designed = Designed();
    const DWORD style = static_cast<DWORD>(GetWindowLongW(handle_.Get(), GWL_STYLE));
    const DWORD extendedStyle = static_cast<DWORD>(GetWindowLongW(handle_.Get(), GWL_EXSTYLE));
    const RECT designedFrame = FrameAt(style, extendedStyle, kDesignDpi);
    const RECT frame = FrameAt(style, extendedStyle, dpi_);
    const int clientWidth = designed.width - (designedFrame.right - designedFrame.left);
    const int clientHeight = designed.height - (designedFrame.bottom - designedFrame.top);
    MoveWindow(handle_.Get(), designed.left, designed.top, ScaleToDpi(clientWidth, dpi_) + frame.right - frame.left,
               ScaleToDpi(clientHeight, dpi_) + frame.bottom - frame.top, TRUE);
}

void TForm::SetCaption(std::string_view text) {
    SetWindowTextW(handle_.Get(), ToOleString(text).c_str());
}

void TForm::SetFont(const TFont& font) {
    designedFont_ = font;
    ApplyFont();
}

void platform::vcl::FormBase::ApplyFont() {
    TFont atDpi = designedFont_;
    atDpi.Height = ScaleFontHeightToDpi(designedFont_.Height, dpi_);
    UniqueFont created = CreateWindowFont(atDpi);
    if (!created) return;
    // The old font goes once no control holds it any more.
    const UniqueFont previous = std::exchange(font_, std::move(created));
    // A new font sets a control's own heights anew (a colour list's rows):
    // each is placed again after it.
    for (const auto& control : controls_) {
        SendMessageW(control->Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font_.Get()), laidOut_);
        control->PlaceOnceLaidOut();
    }
}

void platform::vcl::FormBase::Adopt(TControl* control) {
    controls_.emplace_back(control);
}

TControl* platform::vcl::FormBase::ControlOf(HWND window) const {
    for (HWND candidate = window; candidate && candidate != handle_.Get(); candidate = GetParent(candidate)) {
        for (const auto& control : controls_) {
            if (control->Handle() == candidate) return control.get();
        }
    }
    return nullptr;
}

void TForm::SetTabOrder(std::initializer_list<platform::vcl::TabStop*> controls) {
    tabOrder_.assign(controls.begin(), controls.end());
}

int platform::vcl::FormBase::TabIndexOf(HWND focused) const {
    for (std::size_t i = 0; i < tabOrder_.size(); ++i) {
        const HWND control = tabOrder_[i]->Handle();
        if (focused == control || IsChild(control, focused)) return static_cast<int>(i);
    }
    return -1;
}

void TForm::FocusFirstControl() {
    FocusFirstInTabOrder();
}

void platform::vcl::FormBase::FocusFirstInTabOrder() {
    if (!tabOrder_.empty()) SetFocus(tabOrder_.front()->Handle());
}

void platform::vcl::FormBase::LayOut() {
    laidOut_ = true;
    Place();
    for (const auto& control : controls_) control->Place();
}

void platform::vcl::FormBase::Show(int showCommand) {
    if (!laidOut_) LayOut();
    ShowWindow(handle_.Get(), showCommand);
    UpdateWindow(handle_.Get());
}

bool platform::vcl::FormBase::Visible() const noexcept {
    return IsWindowVisible(handle_.Get()) != FALSE;
}

void platform::vcl::FormBase::Close() {
    // Never under a running command: the window closes once that has ended.
    // Should that command wait on the presentation program, the user is asked now.
    if (CommandRunning()) AskAboutHostWaitNow();
    WhenNoCommandRuns([this] {
        ShowWindow(handle_.Get(), SW_HIDE);
        if (closed_) closed_();
    });
}

bool platform::vcl::FormBase::PreTranslateKey(const MSG& message) {
    if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) return false;
    if (message.message == WM_KEYDOWN && message.wParam == VK_TAB && !KeyHeld(VK_CONTROL) && !KeyHeld(VK_MENU)) {
        if (tabOrder_.empty()) return true;
        const int count = static_cast<int>(tabOrder_.size());
        const int current = TabIndexOf(GetFocus());
        const int step = KeyHeld(VK_SHIFT) ? -1 : 1;
        const int next = current < 0 ? (step > 0 ? 0 : count - 1) : (current + step + count) % count;
        HWND target = tabOrder_[static_cast<std::size_t>(next)]->Handle();
        SetFocus(target);
        // As in a dialog, an edit field reached by Tab has its text selected.
        wchar_t className[16] = {};
        GetClassNameW(target, className, 16);
        if (lstrcmpiW(className, L"Edit") == 0) SendMessageW(target, EM_SETSEL, 0, -1);
        if (lstrcmpiW(className, L"ComboBox") == 0) SendMessageW(target, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
        return true;
    }
    if (TControl* control = ControlOf(message.hwnd)) return control->KeyDown(message);
    return false;
}

LRESULT CALLBACK platform::vcl::FormBase::WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* form = reinterpret_cast<FormBase*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!form) return DefWindowProcW(window, message, wParam, lParam);
    return form->Receive(message, wParam, lParam);
}

LRESULT platform::vcl::FormBase::Receive(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            if (lParam) {
                if (TControl* control = ControlOf(reinterpret_cast<HWND>(lParam))) {
                    control->Notified(HIWORD(wParam));
                    return 0;
                }
            }
            break;
        case WM_CLOSE:
            Close();
            return 0;
        case WM_DPICHANGED: {
            // Moved to a monitor of another resolution: laid out anew at it,
            // in the rectangle that the system suggests.
            dpi_ = HIWORD(wParam);
            laidOut_ = true;
            ApplyFont();
            const RECT& suggested = *reinterpret_cast<const RECT*>(lParam);
            SetWindowPos(handle_.Get(), nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                         suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        case WM_SYSCOMMAND:
            // The close button, while a command's error box disables the window:
            // the system would pass it over, and the close would be lost.
            if ((wParam & 0xFFF0) == SC_CLOSE && CommandRunning()) {
                Close();
                return 0;
            }
            break;
        case WM_QUERYENDSESSION:
        case WM_ENDSESSION:
            // The end of the session is the program's affair, as its owner window answers it.
            if (formOwner) return SendMessageW(formOwner, message, wParam, lParam);
            break;
        case WM_ACTIVATE:
            if (LOWORD(wParam) == WA_INACTIVE) {
                const HWND focused = GetFocus();
                if (focused && IsChild(handle_.Get(), focused)) savedFocus_ = focused;
                return 0;
            }
            if (HIWORD(wParam)) return 0;  // minimised: nothing takes the focus
            if (!activatedOnce_) {
                activatedOnce_ = true;
                FocusFirstInTabOrder();
            } else if (savedFocus_ && IsWindow(savedFocus_) && IsChild(handle_.Get(), savedFocus_)) {
                SetFocus(savedFocus_);
            } else {
                FocusFirstInTabOrder();
            }
            return 0;
        case WM_SETCURSOR:
            // While the presentation program keeps a command waiting, over the
            // window and every control of it.
            if (HostBusyCursorShown()) {
                SetCursor(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_WAIT)));
                return TRUE;
            }
            break;
        case WM_SETFOCUS:
            // The window itself never keeps the focus: it goes on to a control.
            if (savedFocus_ && IsWindow(savedFocus_) && IsChild(handle_.Get(), savedFocus_)) {
                SetFocus(savedFocus_);
            } else if (activatedOnce_) {
                FocusFirstInTabOrder();
            }
            return 0;
        default:
            break;
    }
    return DefWindowProcW(handle_.Get(), message, wParam, lParam);
}

// ---- TButton --------------------------------------------------------------------

TButton::TButton(TForm* parent) : platform::vcl::ButtonBase(parent, L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON, 0) {}

void TButton::SetCaption(std::string_view text) {
    SetText(text);
}

void platform::vcl::ButtonBase::Click() {
    // As the system's button does it, press and release included.
    SendMessageW(handle_.Get(), BM_CLICK, 0, 0);
}

void platform::vcl::ButtonBase::Notified(WORD code) {
    if (code == BN_CLICKED) DispatchClick(static_cast<TButton*>(this)->OnClick, this);
}

bool platform::vcl::ButtonBase::KeyDown(const MSG& message) {
    if (message.message != WM_KEYDOWN) return false;
    switch (message.wParam) {
        case VK_RETURN:
            if (!ModifierHeld()) Click();
            return true;
        case VK_SPACE:
            // The system's button would press on Space whatever is held:
            // with a modifier the key never reaches it.
            return ModifierHeld();
        default:
            return false;
    }
}

// ---- TCheckBox ------------------------------------------------------------------

TCheckBox::TCheckBox(TForm* parent) : platform::vcl::CheckBoxBase(parent, L"BUTTON", WS_TABSTOP | BS_AUTOCHECKBOX, 0) {}

void TCheckBox::SetCaption(std::string_view text) {
    SetText(text);
}

bool TCheckBox::Checked() const {
    return SendMessageW(handle_.Get(), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void platform::vcl::CheckBoxBase::Notified(WORD code) {
    // The system's check box has toggled its state before it notifies.
    if (code != BN_CLICKED) return;
    auto* box = static_cast<TCheckBox*>(this);
    DispatchToggleClick(box->OnClick, this, [box] {
        SendMessageW(box->Handle(), BM_SETCHECK, box->Checked() ? BST_UNCHECKED : BST_CHECKED, 0);
    });
}

// ---- TComboBox ------------------------------------------------------------------

TComboBox::TComboBox(TForm* parent)
    : platform::vcl::ComboBoxBase(parent, L"COMBOBOX", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL, 0,
                                  100) {
    SendMessageW(handle_.Get(), CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
}

int platform::vcl::ComboBoxBase::FieldHeight() const {
    RECT field{};
    GetWindowRect(handle_.Get(), &field);
    return static_cast<int>(field.bottom - field.top);
}

void platform::vcl::ComboBoxBase::Place() {
    const Bounds& designed = Designed();
    // The field's own height, borders included. The borders are what the
    // system draws around the selection (6 pixels at 96 pixels per inch, on
    // some systems at any resolution): the field as the selection makes it
    // is measured, and the selection set again by what it is off.
    const int height = Scaled(designed.height);
    const int fieldBorders = 6;
    if (height > fieldBorders) {
        const int selection = height - fieldBorders;
        SendMessageW(handle_.Get(), CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), selection);
        const int field = FieldHeight();
        if (field > 0 && field != height && selection + height - field > 0) {
            SendMessageW(handle_.Get(), CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), selection + height - field);
        }
    }
    if (itemHeight_ > 0) {
        SendMessageW(handle_.Get(), CB_SETITEMHEIGHT, 0, Scaled(itemHeight_));
        // Some systems (Wine) keep the rows of a list that draws itself at
        // its font's height unless the list itself is told.
        COMBOBOXINFO parts{};
        parts.cbSize = sizeof parts;
        if (GetComboBoxInfo(handle_.Get(), &parts) && parts.hwndList) {
            SendMessageW(parts.hwndList, LB_SETITEMHEIGHT, 0, Scaled(itemHeight_));
        }
    }
    const int row = static_cast<int>(SendMessageW(handle_.Get(), CB_GETITEMHEIGHT, 0, 0));
    // The window's height also holds the dropped list.
    MoveWindow(handle_.Get(), Scaled(designed.left), Scaled(designed.top), Scaled(designed.width),
               height + kDropDownRows * row + 2, Drawn());
}

void TComboBox::AddItem(std::string_view text) {
    SendMessageW(handle_.Get(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ToOleString(text).c_str()));
}

int TComboBox::ItemIndex() const {
    const LRESULT selected = SendMessageW(handle_.Get(), CB_GETCURSEL, 0, 0);
    if (selected < 0) return -1;
    const LRESULT length = SendMessageW(handle_.Get(), CB_GETLBTEXTLEN, static_cast<WPARAM>(selected), 0);
    if (length < 0) return -1;
    std::wstring item(static_cast<std::size_t>(length) + 1, L'\0');
    const LRESULT copied =
        SendMessageW(handle_.Get(), CB_GETLBTEXT, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(item.data()));
    item.resize(copied > 0 ? static_cast<std::size_t>(copied) : 0);
    // The system's list follows typing by prefix; an item counts only while
    // the field shows its text.
    return WindowText(handle_.Get()) == item ? static_cast<int>(selected) : -1;
}

void TComboBox::SetItemHeight(int height) {
    itemHeight_ = height;
    PlaceOnceLaidOut();
}

// ---- TEdit, TLabel ----------------------------------------------------------------

TEdit::TEdit(TForm* parent) : platform::vcl::EditBase(parent, L"EDIT", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE) {
    // No length limit: the most that the control can hold (0 would be a
    // system's own default, which need not be its most).
    SendMessageW(handle_.Get(), EM_SETLIMITTEXT, 0x7FFFFFFE, 0);
}

std::string TEdit::Text() const {
    return ToNarrow(WindowText(handle_.Get()));
}

TLabel::TLabel(TForm* parent) : platform::vcl::LabelBase(parent, L"STATIC", SS_LEFT | SS_NOPREFIX, 0) {}

void TLabel::SetCaption(std::string_view text) {
    SetText(text);
    PlaceOnceLaidOut();
}

void platform::vcl::LabelBase::Place() {
    const Bounds& designed = Designed();
    const std::wstring text = WindowText(handle_.Get());
    SIZE extent{};
    {
        const UniqueWindowContext window = WindowContextOf(handle_.Get());
        const HDC context = window.Get().context;
        if (!context) return;
        HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageW(handle_.Get(), WM_GETFONT, 0, 0));
        const UniqueSelection selected = SelectInto(context, font ? font : GetStockObject(SYSTEM_FONT));
        GetTextExtentPoint32W(context, text.c_str(), static_cast<int>(text.size()), &extent);
    }
    MoveWindow(handle_.Get(), Scaled(designed.left), Scaled(designed.top), extent.cx, Scaled(designed.height), Drawn());
}
