// The Qt part of the program's window and of its control kinds, over Qt
// Widgets, with the keyboard and click behaviour the program's users expect
// of them. Included through platform/vcl/Controls.h, which declares them.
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

// Places a control at its client position and size.
void SetControlBounds(QWidget& control, int left, int top, int width, int height);

// The Qt part of the window and of each control kind that
// platform/vcl/Controls.h declares.
namespace platform::vcl {

// The window: its bounds, whose frame is the window manager's, and its
// close, which waits for a running command.
class FormBase : public QWidget {
    Q_OBJECT
public:
    void SetBounds(int left, int top, int width, int height);

protected:
    FormBase() : QWidget(nullptr, Qt::Window) {}
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

    QWidget* firstInTabOrder_ = nullptr;
    std::function<void()> closed_;

private:
    void FitOuterBounds();

    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    bool boundsSet_ = false;
    bool outerFitted_ = false;
};

// What the tab order goes through.
using TabStop = QWidget;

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

}  // namespace platform::vcl
