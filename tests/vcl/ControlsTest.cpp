/*
 * Drives the form's controls with synthetic keys and mouse clicks and checks focus, clicks,
 * selection and text. The fixture builds one form with a fixed layout and tab order, shows it and
 * waits for it to become active. Tests that depend on the focus assert that first, then set the
 * focus, send input and read the click counters or the control's state. Input is delivered
 * synchronously, so results can be checked on the next line, except where a test waits for the
 * cursor to blink.
 */
#include "automation/OleErrors.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/TApplication.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>

namespace {

// A shown, active form with a button, a second button, an edit box and a
// colour list; counts the clicks of each button.
class FormFixture : public testing::Test {
protected:
    FormFixture() {
        application.CreateForm(&form);
        form.SetBounds(100, 80, 300, 200);
        button = new TButton(&form);
        button->SetBounds(10, 10, 100, 25);
        button->SetCaption("Кнопка");
        button->OnClick = [this](TObject*) { ++buttonClicks; };
        other = new TButton(&form);
        other->SetBounds(10, 40, 100, 25);
        other->OnClick = [this](TObject*) { ++otherClicks; };
        check = new TCheckBox(&form);
        check->SetBounds(10, 70, 129, 17);
        check->SetCaption("Отобразить окно");
        combo = new TComboBox(&form);
        combo->SetBounds(150, 10, 145, 21);
        // The order fixes the indexes that the tests use: Красный is 0, Зелёный 1, Синий 2 and
        // Белый 4.
        for (const char* item : {"Красный", "Зелёный", "Синий", "Чёрный", "Белый"}) combo->AddItem(item);
        edit = new TEdit(&form);
        edit->SetBounds(150, 40, 140, 21);
        label = new TLabel(&form);
        label->SetBounds(150, 70, 60, 13);
        label->SetCaption("Фон");
        // The label is left out, and the Tab test relies on this exact order.
        form.SetTabOrder({button, other, check, combo, edit});
        form.show();
        form.activateWindow();
        // GoogleTest's ASSERT macros cannot be used in a constructor, so the result is kept for
        // the tests to assert.
        active = QTest::qWaitForWindowActive(&form);
    }

    // Delivers a key as the user's keyboard does: to whatever has the focus.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // Goes to the window and not to a widget, so Qt itself finds the receiver. The window
        // handle exists only once the form has been shown.
        QTest::keyClick(form.windowHandle(), key, modifiers);
    }

    // Types text into the focused control, character by character, as a keyboard layout would.
    static void Type(const QString& text) {
        for (const QChar c : text) {
            // The event carries text but no key code, so no keyboard layout is needed for
            // Cyrillic. Each QChar is sent by itself, which suits characters of one UTF-16 unit,
            // as all those typed here are. Some widget must have the focus, because sendEvent
            // needs a receiver.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(QApplication::focusWidget(), &press);
            QApplication::sendEvent(QApplication::focusWidget(), &release);
        }
    }

    TApplication application;
    TForm form;
    TButton* button;
    TButton* other;
    TCheckBox* check;
    TComboBox* combo;
    TEdit* edit;
    TLabel* label;
    bool active = false;
    int buttonClicks = 0;
    int otherClicks = 0;
};

TEST_F(FormFixture, ControlsSitWhereTheyArePlaced) {
    ASSERT_TRUE(active);
    EXPECT_EQ(button->geometry(), QRect(10, 10, 100, 25));
    EXPECT_EQ(combo->geometry(), QRect(150, 10, 145, 21));
    // A label keeps its place and height and takes the width of its text.
    EXPECT_EQ(label->pos(), QPoint(150, 70));
    EXPECT_EQ(label->height(), 13);
    EXPECT_EQ(label->width(), label->sizeHint().width());
    const int before = label->width();
    label->SetCaption("Фон и ещё немного текста");
    EXPECT_GT(label->width(), before);
    EXPECT_EQ(label->pos(), QPoint(150, 70));
    EXPECT_EQ(button->text(), QString("Кнопка"));
    // No window manager here: the outer rectangle is the client rectangle.
    EXPECT_EQ(form.frameGeometry(), QRect(100, 80, 300, 200));
}

struct KeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int clicks;
};

// Qt reports Enter on the keypad with KeypadModifier set, so a check for "no modifiers at all"
// would wrongly refuse that row. Shift, Ctrl and Alt do turn the click off, for Space as well as
// Return where listed.
const KeyCase kButtonKeys[] = {
    {"Space", Qt::Key_Space, Qt::NoModifier, 1},
    {"Return", Qt::Key_Return, Qt::NoModifier, 1},
    {"Enter on the keypad", Qt::Key_Enter, Qt::KeypadModifier, 1},
    {"Shift+Return", Qt::Key_Return, Qt::ShiftModifier, 0},
    {"Ctrl+Return", Qt::Key_Return, Qt::ControlModifier, 0},
    {"Alt+Return", Qt::Key_Return, Qt::AltModifier, 0},
    {"Shift+Space", Qt::Key_Space, Qt::ShiftModifier, 0},
    {"Ctrl+Space", Qt::Key_Space, Qt::ControlModifier, 0},
    {"Escape", Qt::Key_Escape, Qt::NoModifier, 0},
    {"a letter", Qt::Key_A, Qt::NoModifier, 0},
};

TEST_F(FormFixture, FocusedButtonClicksOnSpaceAndPlainEnterOnly) {
    ASSERT_TRUE(active);
    for (const KeyCase& c : kButtonKeys) {
        button->setFocus();
        // Reset for each key, so that a count of 1 belongs to this row alone.
        buttonClicks = otherClicks = 0;
        Key(c.key, c.modifiers);
        EXPECT_EQ(buttonClicks, c.clicks) << c.name;
        EXPECT_EQ(otherClicks, 0) << c.name;
    }
}

TEST_F(FormFixture, EnterAndEscapeElsewhereClickNoButton) {
    ASSERT_TRUE(active);
    struct Case {
        const char* name;
        QWidget* focus;
        Qt::Key key;
    };
    const Case cases[] = {
        {"Return in the edit box", edit, Qt::Key_Return},     {"Enter in the edit box", edit, Qt::Key_Enter},
        {"Return in the colour list", combo, Qt::Key_Return}, {"Escape in the edit box", edit, Qt::Key_Escape},
        {"Return on the check box", check, Qt::Key_Return},   {"Escape in the colour list", combo, Qt::Key_Escape},
    };
    for (const Case& c : cases) {
        c.focus->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), c.focus) << c.name;
        buttonClicks = otherClicks = 0;
        Key(c.key);
        EXPECT_EQ(buttonClicks + otherClicks, 0) << c.name;
        // Escape closes a Qt dialog by default; the form has to stay open.
        EXPECT_TRUE(form.isVisible()) << c.name;
    }
}

TEST_F(FormFixture, ButtonsAreNeverDefaultButtons) {
    // Qt makes push buttons inside a dialog auto-default, and Enter in another control would then
    // click one of them.
    EXPECT_FALSE(button->autoDefault());
    EXPECT_FALSE(button->isDefault());
    EXPECT_FALSE(other->autoDefault());
}

TEST_F(FormFixture, MouseClickOnAButtonClicksIt) {
    ASSERT_TRUE(active);
    edit->setFocus();
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(buttonClicks, 1);
    EXPECT_EQ(otherClicks, 0);
    // A press that leaves the button before release is no click.
    QTest::mousePress(button, Qt::LeftButton);
    // The position is relative to the button, so (-20, -20) lies above and to the left of it. The
    // release still goes to the button, but outside its area.
    QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, QPoint(-20, -20));
    EXPECT_EQ(buttonClicks, 1);
}

TEST_F(FormFixture, CheckBoxClickSeesTheNewState) {
    ASSERT_TRUE(active);
    std::vector<bool> seen;
    check->OnClick = [&](TObject* sender) {
        EXPECT_EQ(sender, check);
        seen.push_back(check->Checked());
    };
    QTest::mouseClick(check, Qt::LeftButton, Qt::NoModifier, QPoint(6, check->height() / 2));   // on the box
    QTest::mouseClick(check, Qt::LeftButton, Qt::NoModifier, QPoint(60, check->height() / 2));  // on the caption
    check->setFocus();
    Key(Qt::Key_Space);
    // The box starts unchecked and each click flips it before OnClick runs, hence true, false,
    // true.
    EXPECT_EQ(seen, (std::vector<bool>{true, false, true}));
    // Setting the state from code is no click.
    check->setChecked(false);
    // The third click had left the box checked, so setChecked(false) was a real change, and still
    // no fourth entry came.
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(FormFixture, CheckBoxKeepsItsNewStateAfterAFailedClick) {
    ASSERT_TRUE(active);
    check->OnClick = [](TObject*) { throw EVariantInvalidOpError(); };
    QString shown;
    bool checkedWhileShown = false;
    // mouseClick does not return while the error box is open, so the box has to be closed from a
    // timer that fires in the box's own event loop. The timer repeats and so serves the second
    // click too.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); box && box->isVisible()) {
            shown = box->text();
            // Read before the box is closed, to show that the state had changed by then and was
            // not set afterwards.
            checkedWhileShown = check->isChecked();
            box->button(QMessageBox::Ok)->click();
        }
    });
    closer.start(1);
    QTest::mouseClick(check, Qt::LeftButton, Qt::NoModifier, QPoint(6, check->height() / 2));
    EXPECT_EQ(shown, QString("Invalid variant operation."));
    EXPECT_TRUE(checkedWhileShown);
    EXPECT_TRUE(check->Checked());
    // Without this, the text of the first box could pass for that of the second.
    shown.clear();
    QTest::mouseClick(check, Qt::LeftButton, Qt::NoModifier, QPoint(6, check->height() / 2));
    EXPECT_EQ(shown, QString("Invalid variant operation."));
    EXPECT_FALSE(check->Checked());
}

TEST_F(FormFixture, CheckBoxHasTwoStates) {
    EXPECT_FALSE(check->isTristate());
    EXPECT_FALSE(check->Checked());
}

TEST_F(FormFixture, ColourListStartsWithNothingSelected) {
    EXPECT_EQ(combo->count(), 5);
    // Qt selects the first item added to an empty combo box by default, so after five AddItem
    // calls the index would be 0 unless the control prevents it.
    EXPECT_EQ(combo->ItemIndex(), -1);
    EXPECT_TRUE(combo->currentText().isEmpty());
    EXPECT_TRUE(combo->isEditable());
}

TEST_F(FormFixture, TypedTextNeverAddsAnItem) {
    ASSERT_TRUE(active);
    combo->setFocus();
    Type("Жёлтый");
    // In an editable combo box Qt by default adds the typed text as a new item on Return.
    Key(Qt::Key_Return);
    EXPECT_EQ(combo->count(), 5);
    EXPECT_EQ(combo->ItemIndex(), -1);
    EXPECT_EQ(combo->currentText(), QString("Жёлтый"));
    // The count alone would miss an item whose text had been replaced by the typed one.
    for (int i = 0; i < combo->count(); ++i) EXPECT_NE(combo->itemText(i), QString("Жёлтый"));
}

TEST_F(FormFixture, ItemIndexFollowsTheSelectionAndTyping) {
    ASSERT_TRUE(active);
    combo->setCurrentIndex(2);
    EXPECT_EQ(combo->ItemIndex(), 2);
    EXPECT_EQ(combo->currentText(), QString("Синий"));
    // Typing over the selection leaves no item selected.
    combo->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    EXPECT_EQ(combo->ItemIndex(), -1);
    // Typing an item's text and Enter selects that item.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    // Ctrl+A has selected what Backspace left, so the typing replaces it and does not add to it.
    Type("Белый");
    Key(Qt::Key_Return);
    EXPECT_EQ(combo->ItemIndex(), 4);
    EXPECT_EQ(combo->count(), 5);
}

TEST_F(FormFixture, ArrowKeysPickItemsFromTheList) {
    ASSERT_TRUE(active);
    combo->setCurrentIndex(0);
    combo->setFocus();
    Key(Qt::Key_Down);
    EXPECT_EQ(combo->ItemIndex(), 1);
    EXPECT_EQ(combo->currentText(), QString("Зелёный"));
}

// Counts the paint events a widget gets.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        // False passes the event on, so the widget still paints as usual while being counted.
        return false;
    }
};

// A focused box with a text of a megabyte does no work while nothing
// happens (its blinking cursor would lay the whole text out anew at every
// blink); with a short text again, the cursor blinks as before.
TEST_F(FormFixture, EditWithAHugeTextStaysStillWhileIdle) {
    ASSERT_TRUE(active);
    edit->setFocus();
    const struct {
        const char* name;
        qsizetype length;
        bool blinks;
    } kCases[] = {{"a short text", 10, true}, {"a megabyte", 1 << 20, false}, {"short again", 10, true}};
    for (const auto& c : kCases) {
        edit->setText(QString(c.length, QLatin1Char('7')));
        // The repaints caused by the new text happen here, before the counter exists, and are not
        // taken for blinking.
        QTest::qWait(200);
        PaintCounter counter(edit);
        // The flash time is one full cycle, cursor shown and then hidden. At 1000 ms the wait is
        // 2600 ms, room for about five changes, so asking for two leaves slack on a slow machine.
        QTest::qWait(2 * QApplication::cursorFlashTime() + 600);
        if (c.blinks)
            EXPECT_GE(counter.paints, 2) << c.name;
        else
            EXPECT_EQ(counter.paints, 0) << c.name;
    }
}

TEST_F(FormFixture, EditTextIsUtf8AndHasNoLengthLimit) {
    ASSERT_TRUE(active);
    edit->setFocus();
    Type("1, 3,Ё");
    EXPECT_EQ(edit->Text(), "1, 3,Ё");
    // Qt's line edit keeps at most 32767 characters by default; 100000 is well past that.
    const std::string longText(100000, '7');
    edit->setText(QString::fromStdString(longText));
    EXPECT_EQ(edit->Text(), longText);
}

TEST_F(FormFixture, TabGoesThroughTheTabOrderAndSkipsLabels) {
    ASSERT_TRUE(active);
    EXPECT_EQ(label->focusPolicy(), Qt::NoFocus);
    button->setFocus();
    // The tab order starting after the button, which has the focus; the last step wraps round from
    // the edit box to it. The backward pass starts from there again.
    const std::vector<QWidget*> forwards = {other, check, combo, edit, button};
    for (QWidget* expected : forwards) {
        Key(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), expected);
    }
    const std::vector<QWidget*> backwards = {edit, combo, check, other, button};
    for (QWidget* expected : backwards) {
        // Qt turns Shift+Tab into a key of its own, Backtab, with Shift still held.
        Key(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), expected);
    }
}

TEST_F(FormFixture, ClickOnALabelTakesNoFocus) {
    ASSERT_TRUE(active);
    edit->setFocus();
    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), edit);
}

}  // namespace
