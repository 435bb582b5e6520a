// The window and the control kinds of the program, over Qt Widgets, with the
// keyboard and click behaviour the program's users expect of them.
#pragma once

#include "platform/vcl/Graphics.h"
#include "platform/vcl/qt/Classes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

// A top-level window. When it is the application's main form, closing it ends
// the program, whatever other windows are open: the application object sets
// what its closing does.
class TForm : public QWidget {
    Q_OBJECT
public:
    explicit TForm(QWidget* parent = nullptr);

    // The outer rectangle: position and size including the frame. Where the
    // frame is the window manager's, the client size is corrected once the
    // frame is known.
    void SetBounds(int left, int top, int width, int height);
    void SetCaption(std::string_view text);
    // The font of the window and of its controls. "MS Sans Serif", which
    // Linux does not have, stands for the narrow sans-serif face that fits
    // the same layout.
    void SetFont(const TFont& font);
    // Tab and Shift+Tab go through these controls in this order.
    void SetTabOrder(std::initializer_list<QWidget*> controls);
    // Gives the focus to the first control in tab order.
    void FocusFirstControl();
    // Runs when the window is closed (by the user or by close()); under a
    // running command the window closes once that has ended.
    void SetClosedHandler(std::function<void()> closed) { closed_ = std::move(closed); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    void FitOuterBounds();

    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    bool boundsSet_ = false;
    bool outerFitted_ = false;
    QWidget* firstInTabOrder_ = nullptr;
    std::function<void()> closed_;
};

// Places a control at its client position and size.
void SetControlBounds(QWidget& control, int left, int top, int width, int height);

// A push button: clicks on a mouse click, and, while it has the focus, on Space
// or Enter/Return with no Shift, Ctrl or Alt held. Never a default button.
class TButton : public QPushButton {
    Q_OBJECT
public:
    explicit TButton(QWidget* parent);
    void SetBounds(int left, int top, int width, int height) { SetControlBounds(*this, left, top, width, height); }
    void SetCaption(std::string_view text);

    TNotifyEvent OnClick;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// A two-state check box, box to the left of its caption. Its click is raised
// after the state has changed, from the mouse (box or caption) and from Space.
class TCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit TCheckBox(QWidget* parent);
    void SetBounds(int left, int top, int width, int height) { SetControlBounds(*this, left, top, width, height); }
    void SetCaption(std::string_view text);
    bool Checked() const { return isChecked(); }

    TNotifyEvent OnClick;
};

// An editable drop-down list. Typed text never adds an item. ItemIndex is the
// selected item's index while the field shows that item's text; once the user
// types anything else it reads -1, as the platform's editable combo box does
// when its text is edited. -1 also when nothing is selected.
class TComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TComboBox(QWidget* parent);
    void SetBounds(int left, int top, int width, int height) { SetControlBounds(*this, left, top, width, height); }
    void AddItem(std::string_view text);
    int ItemIndex() const;
    // The height of each row of the drop-down list, in pixels.
    void SetItemHeight(int height);
    int ItemHeight() const noexcept { return itemHeight_; }

private:
    int itemHeight_ = 0;
};

// A single-line edit box with no length limit.
class TEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TEdit(QWidget* parent);
    void SetBounds(int left, int top, int width, int height) { SetControlBounds(*this, left, top, width, height); }
    // The text as typed, in UTF-8.
    std::string Text() const;
};

// A static text that never takes the focus. Like the platform's labels it
// sizes its width to its text (AutoSize), so that the text shows whole in
// whatever font the system has; the left and top stay where they are placed.
class TLabel : public QLabel {
    Q_OBJECT
public:
    explicit TLabel(QWidget* parent);
    void SetBounds(int left, int top, int width, int height);
    void SetCaption(std::string_view text);

protected:
    void changeEvent(QEvent* event) override;

private:
    void FitWidth();
};
