// The window and the control kinds of the program, one interface on both
// systems: what app/ uses of them. The backend's header (win32/Controls.h on
// Windows, qt/Controls.h elsewhere) gives each one's base: the toolkit's
// window or control and what it does with the toolkit's events.
#pragma once

#if defined(_WIN32)
#include "platform/vcl/win32/Controls.h"
#else
#include "platform/vcl/qt/Controls.h"
#endif

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

// A top-level window with the system's frame. When it is the application's
// main form, closing it ends the program, whatever other windows are open:
// the application object sets what its closing does.
class TForm : public platform::vcl::FormBase {
public:
    TForm() = default;

    // The outer rectangle, frame included, in the layout's numbers, which
    // hold at 96 pixels per inch. Where the frame is the window manager's,
    // the client size is corrected once the frame is known.
    using platform::vcl::FormBase::SetBounds;
    void SetCaption(std::string_view text);
    // The font of the window and of its controls, present and to come; its
    // height, as the layout's numbers, holds at 96 pixels per inch. Under Qt
    // "MS Sans Serif", which Linux does not have, stands for the narrow
    // sans-serif face that fits the same layout.
    void SetFont(const TFont& font);
    // Tab and Shift+Tab go through these controls in this order.
    void SetTabOrder(std::initializer_list<platform::vcl::TabStop*> controls);
    // Gives the focus to the first control in tab order.
    void FocusFirstControl();
    // Runs when the window is closed (by the user or by closing it in code);
    // under a running command the window closes once that has ended.
    void SetClosedHandler(std::function<void()> closed) { closed_ = std::move(closed); }
};

// Every kind is created as a child of its form, which owns it, and placed by
// SetBounds(left, top, width, height) in the layout's numbers, which hold at
// 96 pixels per inch, in the form's client area.

// A push button: clicks on a mouse click, and, while it has the focus, on Space
// or Enter/Return with no Shift, Ctrl or Alt held. Never a default button.
class TButton : public platform::vcl::ButtonBase {
public:
    explicit TButton(TForm* parent);
    using platform::vcl::ButtonBase::SetBounds;
    void SetCaption(std::string_view text);

    TNotifyEvent OnClick;
};

// A two-state check box, box to the left of its caption. Its click is raised
// after the state has changed, from the mouse (box or caption) and from Space.
class TCheckBox : public platform::vcl::CheckBoxBase {
public:
    explicit TCheckBox(TForm* parent);
    using platform::vcl::CheckBoxBase::SetBounds;
    void SetCaption(std::string_view text);
    bool Checked() const;

    TNotifyEvent OnClick;
};

// An editable drop-down list. Typed text never adds an item. ItemIndex is the
// selected item's index while the field shows that item's text; once the user
// types anything else it reads -1, as the system's editable combo box does
// when its text is edited. -1 also when nothing is selected.
class TComboBox : public platform::vcl::ComboBoxBase {
public:
    explicit TComboBox(TForm* parent);
    using platform::vcl::ComboBoxBase::SetBounds;
    void AddItem(std::string_view text);
    int ItemIndex() const;
    // The height of each row of the drop-down list, as the layout's numbers.
    void SetItemHeight(int height);
    int ItemHeight() const noexcept { return itemHeight_; }
};

// A single-line edit box with no length limit.
class TEdit : public platform::vcl::EditBase {
public:
    explicit TEdit(TForm* parent);
    using platform::vcl::EditBase::SetBounds;
    // The text as typed, in UTF-8.
    std::string Text() const;
};

// A static text that never takes the focus. Like the system's labels it
// sizes its width to its text (AutoSize), so that the text shows whole in
// whatever font the system has; the left and top stay where they are placed.
class TLabel : public platform::vcl::LabelBase {
public:
    explicit TLabel(TForm* parent);
    using platform::vcl::LabelBase::SetBounds;
    void SetCaption(std::string_view text);
};
