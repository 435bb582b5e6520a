// The system's part of the program's window and of its control kinds, over
// the system's own windows and controls (user32), with the keyboard and click
// behaviour that the program's users expect of them. Included through
// platform/vcl/Controls.h, which declares them.
#pragma once

#include "platform/ole/GdiOwners.h"
#include "platform/ole/WindowsOwners.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/win32/Classes.h"
#include "platform/vcl/win32/WindowText.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TForm;
namespace platform::vcl {
class FormBase;
}

// A window of the system that this object owns and destroys with itself.
class TWinControl : public TObject {
public:
    ~TWinControl() override;
    HWND Handle() const noexcept { return handle_.Get(); }
    // Left, top, width and height in the layout's numbers, which hold at 96
    // pixels per inch: a form's outer rectangle on the screen, a control's
    // rectangle in its form's client area. The window takes them at its own
    // resolution, and again whenever that changes. A form and its controls
    // take them when the form is laid out, before it first shows.
    void SetBounds(int left, int top, int width, int height);

protected:
    struct Bounds {
        int left = 0, top = 0, width = 0, height = 0;
    };
    // Puts the window where its layout's bounds fall at its resolution.
    virtual void Place() = 0;
    // Whether its form is laid out: until then what would move the window
    // is only noted, and the form places each window once, as it lays out.
    virtual bool LaidOut() const noexcept = 0;
    void PlaceOnceLaidOut() {
        if (LaidOut()) Place();
    }
    const Bounds& Designed() const noexcept { return designed_; }

    UniqueWindow handle_;

private:
    Bounds designed_;
};

// A control on a form: one of the system's control classes, created as the
// form's child, in the form's font. The form owns it.
class TControl : public TWinControl {
public:
    TForm* Parent() const noexcept { return parent_; }

protected:
    TControl(TForm* parent, const wchar_t* className, DWORD style, DWORD extendedStyle, int height = 0);
    void SetText(std::string_view text);
    // The layout's number at the form's resolution.
    int Scaled(int designed) const;
    // Whether its form shows, so that a move is drawn at once: a form laid
    // out before it first shows is drawn whole as it shows.
    bool Drawn() const noexcept;
    void Place() override;
    bool LaidOut() const noexcept override;

    // A notification (WM_COMMAND) that the control sent its form.
    virtual void Notified(WORD) {}
    // A key that reaches the control while it has the focus; true when it is
    // handled and goes no further.
    virtual bool KeyDown(const MSG&) { return false; }

private:
    friend class platform::vcl::FormBase;
    TForm* parent_;
};

// The system's part of the window and of each control kind that
// platform/vcl/Controls.h declares.
namespace platform::vcl {

// The window: the system's frame (caption, system menu, minimise and
// maximise buttons, a sizeable border), filled with clBtnFace; its controls,
// which it owns, laid out at its resolution; its keyboard rules; its close,
// which waits for a running command.
class FormBase : public TWinControl {
public:
    ~FormBase() override;

    HFONT Font() const noexcept { return font_.Get(); }
    // The resolution the window and its controls are laid out at, in pixels per inch.
    int Dpi() const noexcept { return dpi_; }
    // Shows the window in the given state (SW_SHOWNORMAL, SW_SHOWMAXIMIZED,
    // SW_SHOWMINNOACTIVE, ...). When it first becomes active, the focus goes
    // to the first control in tab order.
    void Show(int showCommand = SW_SHOWNORMAL);
    bool Visible() const noexcept;
    // Hides the window and runs what its closing does; under a running
    // command, once that has ended.
    void Close();

    // The keyboard rules of the window's controls, for a key message taken
    // from the queue: Tab and Shift+Tab in tab order, and what the focused
    // control does with its keys. True when the message is used up.
    bool PreTranslateKey(const MSG& message);

    // The form that owns a window (a form or one of its controls), if any.
    static TForm* Of(HWND window) noexcept;
    // The window that owns every form created from now on (the application's).
    static void SetOwnerWindow(HWND owner) noexcept;

protected:
    FormBase();

    // The font at the window's resolution, and every control placed again in it.
    void ApplyFont();
    void FocusFirstInTabOrder();

    std::vector<TWinControl*> tabOrder_;
    TFont designedFont_;
    std::function<void()> closed_;

private:
    friend class ::TControl;
    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Receive(UINT message, WPARAM wParam, LPARAM lParam);
    // The outer size follows from the layout's client area at this
    // resolution and the frame at this resolution; the position stays.
    void Place() override;
    bool LaidOut() const noexcept override { return laidOut_; }
    // Places the window and every control, and from then on each change at once.
    void LayOut();
    void Adopt(TControl* control);
    // The control in tab order that holds the focus (the window itself or a part of it).
    int TabIndexOf(HWND focused) const;
    TControl* ControlOf(HWND window) const;

    std::vector<std::unique_ptr<TControl>> controls_;
    UniqueFont font_;
    int dpi_ = 96;
    bool laidOut_ = false;
    HWND savedFocus_ = nullptr;
    bool activatedOnce_ = false;
};

// What the tab order goes through.
using TabStop = TWinControl;

// Each base of a control kind is the base of that one kind, whose click handler it raises.

// BN_CLICKED raises the click; Enter/Return clicks, Space only with no modifier held.
class ButtonBase : public TControl {
public:
    // Clicks the button as the user does.
    void Click();

protected:
    using TControl::TControl;
    void Notified(WORD code) override;
    bool KeyDown(const MSG& message) override;
};

// BN_CLICKED, after the system has toggled the state, raises the click.
class CheckBoxBase : public TControl {
protected:
    using TControl::TControl;
    void Notified(WORD code) override;
};

class ComboBoxBase : public TControl {
protected:
    using TControl::TControl;
    // The bounds' height is that of the closed field; the list drops below it.
    void Place() override;
    // The closed field's height, as the system has made it.
    int FieldHeight() const;

    int itemHeight_ = 0;
};

using EditBase = TControl;

// The width is the text's in the form's font, at its resolution.
class LabelBase : public TControl {
protected:
    using TControl::TControl;
    void Place() override;
};

}  // namespace platform::vcl
