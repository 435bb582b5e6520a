// The window of the program and the Qt part of its control kinds, over Qt
// Widgets, with the keyboard and click behaviour the program's users expect
// of them. Included through platform/vcl/Controls.h, which declares the kinds.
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

// The Qt part of each control kind that platform/vcl/Controls.h declares.
namespace vcl {

// Keys: Enter/Return clicks, Space only with no modifier held.
class ButtonBase : public QPushButton {
    Q_OBJECT
public:
    void SetBounds(int left, int top, int width, int height) { SetControlBounds(*this, left, top, width, height); }

protected:
    using QPushButton::QPushButton;
    void keyPressEvent(QKeyEvent* event) override;
};

class CheckBoxBase : public QCheckBox {
    Q_OBJECT
public:
    void SetBounds(int left, int top, int width, int height) { SetControlBounds(*this, left, top, width, height); }

protected:
    using QCheckBox::QCheckBox;
};

class ComboBoxBase : public QComboBox {
    Q_OBJECT
public:
    void SetBounds(int left, int top, int width, int height) { SetControlBounds(*this, left, top, width, height); }

protected:
    using QComboBox::QComboBox;
    int itemHeight_ = 0;
};

class EditBase : public QLineEdit {
    Q_OBJECT
public:
    void SetBounds(int left, int top, int width, int height) { SetControlBounds(*this, left, top, width, height); }

protected:
    using QLineEdit::QLineEdit;
    void FollowTextLength(const QString& text);

private:
    bool stillCursor_ = false;
    int blinkPeriod_ = 0;
};

// The width follows the text and the font.
class LabelBase : public QLabel {
    Q_OBJECT
public:
    void SetBounds(int left, int top, int width, int height);

protected:
    using QLabel::QLabel;
    void changeEvent(QEvent* event) override;
    void FitWidth();
};

}  // namespace vcl
