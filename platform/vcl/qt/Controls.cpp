#include "platform/vcl/Controls.h"

#include "platform/vcl/ClickDispatch.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QFont>
#include <QKeyEvent>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTimer>

#include <limits>

namespace {

// The length is passed along because a string_view need not end in a null character.
QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The keypad modifier is left out, so Enter on the numeric keypad still counts as unmodified.
constexpr Qt::KeyboardModifiers kHeldModifiers = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;

// Rows of one fixed height, whatever the font asks for.
class FixedHeightDelegate : public QStyledItemDelegate {
public:
    FixedHeightDelegate(int height, QObject* parent) : QStyledItemDelegate(parent), height_(height) {}
    // The width still comes from the base class, so rows stay as wide as their text needs.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(height_);
        return size;
    }

private:
    int height_;
};

}  // namespace

void SetControlBounds(QWidget& control, int left, int top, int width, int height) {
    control.setGeometry(left, top, width, height);
}

// ---- TForm ------------------------------------------------------------------

void platform::vcl::FormBase::SetBounds(int left, int top, int width, int height) {
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    boundsSet_ = true;
    outerFitted_ = false;
    // Until the frame is known the whole outer size goes to the client area.
    resize(width, height);
    move(left, top);
}

void platform::vcl::FormBase::FitOuterBounds() {
    // Once only: afterwards the size and place are the user's.
    if (!boundsSet_ || outerFitted_ || !isVisible()) return;
    const QRect frame = frameGeometry();
    const QRect client = geometry();
    const int frameWidth = frame.width() - client.width();
    const int frameHeight = frame.height() - client.height();
    if (frameWidth <= 0 && frameHeight <= 0) return;
    outerFitted_ = true;
    const QSize wanted(width_ - frameWidth, height_ - frameHeight);
    if (size() != wanted) resize(wanted);
    if (frame.topLeft() != QPoint(left_, top_)) move(left_, top_);
}

void TForm::SetCaption(std::string_view text) {
    setWindowTitle(FromUtf8(text));
}

void TForm::SetFont(const TFont& font) {
    QFont qtFont;
    if (font.Name == "MS Sans Serif") {
        // Narrower than the regular face, so that the captions fit the buttons' widths.
        qtFont.setFamily(QStringLiteral("DejaVu Sans"));
        qtFont.setStretch(QFont::SemiCondensed);
    } else {
        qtFont.setFamily(FromUtf8(font.Name));
    }
    qtFont.setStyleHint(QFont::SansSerif);
    // Either sign gives the same pixel size, so -11 and 11 both mean 11 pixels; 0 keeps Qt's
    // default size.
    if (font.Height != 0) qtFont.setPixelSize(font.Height < 0 ? -font.Height : font.Height);
    setFont(qtFont);
}

void TForm::SetTabOrder(std::initializer_list<platform::vcl::TabStop*> controls) {
    QWidget* previous = nullptr;
    for (QWidget* control : controls) {
        if (previous) QWidget::setTabOrder(previous, control);
        previous = control;
    }
    firstInTabOrder_ = controls.size() ? *controls.begin() : nullptr;
}

void TForm::FocusFirstControl() {
    if (firstInTabOrder_) {
        // The Tab reason makes a line edit select its text, as if the user had tabbed into it.
        firstInTabOrder_->setFocus(Qt::TabFocusReason);
    } else {
        // With no order set, Qt's own focus chain picks the control.
        focusNextPrevChild(true);
    }
}

void platform::vcl::FormBase::closeEvent(QCloseEvent* event) {
    if (CommandRunning()) {
        // Never under a running command: the window closes once that has ended.
        event->ignore();
        WhenNoCommandRuns([form = QPointer<FormBase>(this)] {
            if (form) form->close();
        });
        return;
    }
    event->accept();
    if (closed_) closed_();
}

void platform::vcl::FormBase::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The window manager adds its frame after the window is mapped.
    QTimer::singleShot(0, this, &FormBase::FitOuterBounds);
}

bool platform::vcl::FormBase::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::WindowActivate) FitOuterBounds();
    return handled;
}

// ---- TButton ----------------------------------------------------------------

TButton::TButton(TForm* parent) : platform::vcl::ButtonBase(parent) {
    setAutoDefault(false);
    setDefault(false);
    connect(this, &QAbstractButton::clicked, this, [this] { DispatchClick(OnClick, this); });
}

void TButton::SetCaption(std::string_view text) {
    setText(FromUtf8(text));
}

void platform::vcl::ButtonBase::keyPressEvent(QKeyEvent* event) {
    const bool modifiersHeld = (event->modifiers() & kHeldModifiers) != Qt::NoModifier;
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (modifiersHeld) {
                event->ignore();
            } else {
                event->accept();
                click();
            }
            return;
        case Qt::Key_Space:
            if (modifiersHeld) {
                event->ignore();
                return;
            }
            break;
        default:
            break;
    }
    QPushButton::keyPressEvent(event);
}

// ---- TCheckBox --------------------------------------------------------------

TCheckBox::TCheckBox(TForm* parent) : platform::vcl::CheckBoxBase(parent) {
    setTristate(false);
    // clicked comes after the state has changed, and only from the user.
    connect(this, &QAbstractButton::clicked, this,
            [this] { DispatchToggleClick(OnClick, this, [this] { setChecked(!isChecked()); }); });
}

void TCheckBox::SetCaption(std::string_view text) {
    setText(FromUtf8(text));
}

bool TCheckBox::Checked() const {
    return isChecked();
}

// ---- TComboBox --------------------------------------------------------------

TComboBox::TComboBox(TForm* parent) : platform::vcl::ComboBoxBase(parent) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // No completion: the field shows what the user typed, no more.
    setCompleter(nullptr);
    setCurrentIndex(-1);
}

// Qt selects the first item added to an empty list and copies it into the field. If the user had
// typed "ab" and "Red" is added, the index goes back to -1, which clears the field, and "ab" is
// then restored.
void TComboBox::AddItem(std::string_view text) {
    const int selected = currentIndex();
    const QString field = currentText();
    addItem(FromUtf8(text));
    // Adding the first item must not select it.
    if (selected < 0) {
        setCurrentIndex(-1);
        setEditText(field);
    }
}

void TComboBox::SetItemHeight(int height) {
    itemHeight_ = height;
    QAbstractItemDelegate* previous = itemDelegate();
    // The combo box is the delegate's parent and so owns it; setItemDelegate takes no ownership.
    setItemDelegate(new FixedHeightDelegate(height, this));
    if (previous && previous->parent() == this) previous->deleteLater();
}

// Editing the field leaves Qt's current index unchanged, so the texts are compared: with "Red"
// selected at 2 and the field cut to "Re", the result is -1.
int TComboBox::ItemIndex() const {
    const int selected = currentIndex();
    if (selected < 0) return -1;
    if (lineEdit() && lineEdit()->text() != itemText(selected)) return -1;
    return selected;
}

// ---- TEdit, TLabel ----------------------------------------------------------

TEdit::TEdit(TForm* parent) : platform::vcl::EditBase(parent) {
    setMaxLength(std::numeric_limits<int>::max());
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) { FollowTextLength(text); });
}

// A line edit lays out its whole text again at each blink of its cursor,
// which for a text of a megabyte keeps a third of a core busy while nothing
// happens. With such a text the cursor stands still; the blink is the
// application's, so the colour lists' fields stand still with it meanwhile.
void platform::vcl::EditBase::FollowTextLength(const QString& text) {
    constexpr qsizetype kLongText = 10'000;
    const bool longText = text.size() > kLongText;
    if (longText == stillCursor_) return;
    stillCursor_ = longText;
    if (longText) {
        blinkPeriod_ = QApplication::cursorFlashTime();
        QApplication::setCursorFlashTime(0);
    } else {
        QApplication::setCursorFlashTime(blinkPeriod_);
    }
}

std::string TEdit::Text() const {
    return text().toStdString();
}

TLabel::TLabel(TForm* parent) : platform::vcl::LabelBase(parent) {
    setFocusPolicy(Qt::NoFocus);
}

void platform::vcl::LabelBase::SetBounds(int left, int top, int width, int height) {
    SetControlBounds(*this, left, top, width, height);
    FitWidth();
}

void TLabel::SetCaption(std::string_view text) {
    setText(FromUtf8(text));
    FitWidth();
}

void platform::vcl::LabelBase::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) FitWidth();
}

void platform::vcl::LabelBase::FitWidth() {
    resize(sizeHint().width(), height());
}
