// The main window as its layout gives it, and its keyboard.
#include "app/FormLayout.h"
#include "app/Unit1.h"
#include "platform/vcl/TApplication.h"
#include "recolour/ColorChoices.h"
#include "tests/app/FormFixture.h"
#include "tests/support/ErrorBoxWatcher.h"

#include <QAbstractItemView>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Shows the form with COM closed and registers no host, so PowerPointApp stays empty and a button
// that needs the host fails at once with "Invalid variant operation." The keyboard tests use that
// box as their sign that a click took place.
class WindowFixture : public FormFixture {
protected:
    WindowFixture() : FormFixture(Com::Closed) { active = ShowActive(true); }
    // Goes through the window handle, so Qt delivers the key to the focused widget as it would for
    // a user. The window has to be active for that, which is why the tests that use this assert
    // active first.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(Form1->windowHandle(), key, modifiers);
    }

    // The form's controls in the order of the layout table.
    std::vector<QWidget*> LayoutControls() const {
        // The position in this list is the link to the layout: entry i is compared with
        // formlayout::kControls[i], and formlayout::kTabOrder holds indexes into it. The tests
        // loop over the size of the table and index this list without a check, so a row added,
        // removed or moved there needs the same change here.
        return {Form1->Label1,    Form1->Label2,  Form1->Label3,  Form1->Label4,  Form1->Button1,
                Form1->CheckBox1, Form1->Button2, Form1->Button3, Form1->Button4, Form1->ComboBox1,
                Form1->ComboBox2, Form1->Button5, Form1->Button6, Form1->Edit1};
    }

    bool active = false;
};

QRect RectOf(const formlayout::Bounds& b) {
    return {b.left, b.top, b.width, b.height};
}

TEST_F(WindowFixture, CaptionPositionSizeAndFont) {
    ASSERT_TRUE(active);
    EXPECT_EQ(Form1->windowTitle(), QString("Form1"));
    // The offscreen platform has no frame: the outer rectangle is the client one.
    EXPECT_EQ(Form1->frameGeometry(), RectOf(formlayout::kWindow));
    // pixelSize() gives -1 for a font that was set in points, so this also shows that the size was
    // set in pixels.
    EXPECT_EQ(Form1->font().pixelSize(), 11);
    EXPECT_EQ(Form1->font().family(), QString("DejaVu Sans"));
    EXPECT_FALSE(Form1->font().bold());
    EXPECT_FALSE(Form1->font().italic());
}

TEST_F(WindowFixture, ControlsFollowTheLayoutTable) {
    const std::vector<QWidget*> controls = LayoutControls();
    for (std::size_t i = 0; i < std::size(formlayout::kControls); ++i) {
        const formlayout::Control& row = formlayout::kControls[i];
        if (row.kind == formlayout::Kind::Label) continue;  // as the labels' own test below
        QWidget* control = controls[i];
        ASSERT_NE(control, nullptr) << row.name;
        EXPECT_EQ(control->parentWidget(), Form1) << row.name;
        EXPECT_EQ(control->geometry(), RectOf(row.bounds)) << row.name;
        // Stays empty unless one of the three casts matches the control. An editable combo box
        // with nothing chosen also gives an empty text, so its row in the table must have one too.
        QString text;
        if (auto* button = qobject_cast<QAbstractButton*>(control)) text = button->text();
        if (auto* edit = qobject_cast<QLineEdit*>(control)) text = edit->text();
        if (auto* combo = qobject_cast<QComboBox*>(control)) text = combo->currentText();
        EXPECT_EQ(text, QString::fromUtf8(row.text)) << row.name;
    }
}

TEST_F(WindowFixture, LabelsStandWhereTheLayoutPutsThemAndShowTheirWholeText) {
    const std::vector<QWidget*> controls = LayoutControls();
    for (std::size_t i = 0; i < std::size(formlayout::kControls); ++i) {
        const formlayout::Control& row = formlayout::kControls[i];
        if (row.kind != formlayout::Kind::Label) continue;
        auto* label = dynamic_cast<TLabel*>(controls[i]);
        ASSERT_NE(label, nullptr) << row.name;
        const QString text = QString::fromUtf8(row.text);
        EXPECT_EQ(label->pos(), QPoint(row.bounds.left, row.bounds.top)) << row.name;
        EXPECT_EQ(label->height(), row.bounds.height) << row.name;
        EXPECT_EQ(label->text(), text) << row.name;
        // The width is a lower bound and not the table's figure, because the room a text needs
        // depends on the font's metrics; position and height are compared exactly above.
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(text)) << row.name;
        EXPECT_EQ(label->focusPolicy(), Qt::NoFocus) << row.name;
        // Everything fits in the window.
        EXPECT_LE(label->geometry().right(), Form1->width()) << row.name;
    }
}

TEST_F(WindowFixture, ButtonCaptionsFitTheirButtons) {
    for (TButton* button :
         {Form1->Button1, Form1->Button2, Form1->Button3, Form1->Button4, Form1->Button5, Form1->Button6}) {
        // Keeps 8 pixels of the button free of text: a button 75 wide may have a caption of at
        // most 67.
        EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()), button->width() - 8)
            << button->text().toStdString();
    }
}

TEST_F(WindowFixture, ControlsAreCreatedAndStackedInLayoutOrder) {
    std::vector<QObject*> widgets;
    for (QObject* child : Form1->children()) {
        // children() also lists objects that are not widgets, so the type test has to come before
        // the cast. Qt keeps the list in creation order and moves a child within it when it is
        // raised or lowered, so one comparison covers both orders, and a widget the layout does
        // not name would show up as well.
        if (child->isWidgetType() && static_cast<QWidget*>(child)->parentWidget() == Form1) widgets.push_back(child);
    }
    const std::vector<QWidget*> controls = LayoutControls();
    // Copied into QObject pointers so that the two vectors have the same type and can be compared
    // whole.
    const std::vector<QObject*> expected(controls.begin(), controls.end());
    EXPECT_EQ(widgets, expected);
}

TEST_F(WindowFixture, ColourListsHoldTheFiveColours) {
    for (TComboBox* list : {Form1->ComboBox1, Form1->ComboBox2}) {
        ASSERT_EQ(list->count(), 5);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(list->itemText(i), QString::fromUtf8(ColorChoiceRows[i].name));
        // Nothing is chosen at the start; -1 is the index for no choice.
        EXPECT_EQ(list->ItemIndex(), -1);
        EXPECT_TRUE(list->isEditable());
        // The field can be typed in, but under NoInsert a text entered there does not become a
        // sixth row.
        EXPECT_EQ(list->insertPolicy(), QComboBox::NoInsert);
        EXPECT_EQ(list->ItemHeight(), formlayout::kListRowHeight);
        // Asks the popup's view as well as the control, since the view's own hint is what sizes
        // the rows when the list drops down.
        EXPECT_EQ(list->view()->sizeHintForRow(0), formlayout::kListRowHeight);
    }
}

TEST_F(WindowFixture, InitialState) {
    EXPECT_FALSE(Form1->CheckBox1->Checked());
    EXPECT_EQ(Form1->Edit1->Text(), "");
    EXPECT_TRUE(PowerPointApp.IsEmpty());
}

TEST_F(WindowFixture, FocusStartsOnButton1AndTabFollowsTheTabOrder) {
    ASSERT_TRUE(active);
    const std::vector<QWidget*> controls = LayoutControls();
    EXPECT_EQ(QApplication::focusWidget(), controls[formlayout::kTabOrder[0]]);
    // Once round the tab order, back to where the focus started.
    std::vector<QWidget*> order;
    // Starts at 1 and wraps by the remainder: with n entries this gives positions 1, 2, up to n -
    // 1, and then 0, where the focus already stands before the first Tab.
    for (std::size_t i = 1; i <= std::size(formlayout::kTabOrder); ++i)
        order.push_back(controls[formlayout::kTabOrder[i % std::size(formlayout::kTabOrder)]]);
    for (QWidget* expected : order) {
        Key(Qt::Key_Tab);
        QWidget* focused = QApplication::focusWidget();
        // An editable combo box gives the focus to its field.
        if (focused && focused->parentWidget() == expected && qobject_cast<QComboBox*>(expected)) focused = expected;
        EXPECT_EQ(focused, expected);
    }
    // The forward round ended on the last entry of order, so the way back skips that one and
    // begins with the entry before it. That makes one step fewer than the way forward.
    for (auto it = order.rbegin() + 1; it != order.rend(); ++it) {
        // Qt reports Shift+Tab as a key of its own, Key_Backtab, with the Shift modifier still
        // set.
        Key(Qt::Key_Backtab, Qt::ShiftModifier);
        QWidget* focused = QApplication::focusWidget();
        if (focused && focused->parentWidget() == *it && qobject_cast<QComboBox*>(*it)) focused = *it;
        EXPECT_EQ(focused, *it);
    }
}

// With no host started, every click of a button ends in an error box: the box shows that a click happened.
TEST_F(WindowFixture, KeysClickOnlyTheFocusedButton) {
    ASSERT_TRUE(active);
    struct Case {
        const char* name;
        QWidget* focus;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        // How many error boxes the key must bring up: 1 where it clicks the focused button, 0
        // where it must do nothing.
        int boxes;
    };
    // Return, keypad Enter and Space click a focused button. Return with Shift, Ctrl or Alt does
    // not, and neither does Escape. From the edit and the combo boxes no key may reach a button,
    // so the form must act as one without a default or a cancel button.
    const Case cases[] = {
        {"Return on Button4", Form1->Button4, Qt::Key_Return, Qt::NoModifier, 1},
        {"Enter on Button3", Form1->Button3, Qt::Key_Enter, Qt::KeypadModifier, 1},
        {"Space on Button5", Form1->Button5, Qt::Key_Space, Qt::NoModifier, 1},
        {"Shift+Return on Button4", Form1->Button4, Qt::Key_Return, Qt::ShiftModifier, 0},
        {"Ctrl+Return on Button4", Form1->Button4, Qt::Key_Return, Qt::ControlModifier, 0},
        {"Alt+Return on Button4", Form1->Button4, Qt::Key_Return, Qt::AltModifier, 0},
        {"Escape on Button4", Form1->Button4, Qt::Key_Escape, Qt::NoModifier, 0},
        {"Return in Edit1", Form1->Edit1, Qt::Key_Return, Qt::NoModifier, 0},
        {"Enter in Edit1", Form1->Edit1, Qt::Key_Enter, Qt::KeypadModifier, 0},
        {"Escape in Edit1", Form1->Edit1, Qt::Key_Escape, Qt::NoModifier, 0},
        {"Return in ComboBox1", Form1->ComboBox1, Qt::Key_Return, Qt::NoModifier, 0},
        {"Return in ComboBox2", Form1->ComboBox2, Qt::Key_Return, Qt::NoModifier, 0},
    };
    for (const Case& c : cases) {
        // Made anew for each case, so the count starts at zero and a box from an earlier case
        // cannot be taken for this one's.
        ErrorBoxWatcher watcher;
        c.focus->setFocus();
        Key(c.key, c.modifiers);
        EXPECT_EQ(static_cast<int>(watcher.boxes.size()), c.boxes) << c.name;
        if (c.boxes) {
            EXPECT_EQ(watcher.boxes[0].text, QString("Invalid variant operation.")) << c.name;
        }
    }
}

TEST_F(WindowFixture, ErrorBoxHasTheTitleAsCaptionAndGivesTheFocusBack) {
    ASSERT_TRUE(active);
    ErrorBoxWatcher watcher;
    bool windowBlocked = false;
    // While the box is shown, the main window takes no input.
    watcher.whileShown = [&] {
        // An application-modal widget blocks the other windows of the program, except those that
        // belong to it. The form is therefore blocked only if the modal widget is neither the form
        // itself nor an ancestor of it. The result goes into a local variable because the box is
        // gone by the time the test goes on.
        windowBlocked = QApplication::activeModalWidget() != Form1 && Form1->isWindow() &&
                        !QApplication::activeModalWidget()->isAncestorOf(Form1) &&
                        QApplication::activeModalWidget()->windowModality() == Qt::ApplicationModal;
    };
    Form1->Button3->setFocus();
    QTest::mouseClick(Form1->Button3, Qt::LeftButton);
    ASSERT_EQ(watcher.boxes.size(), 1u);
    EXPECT_EQ(watcher.boxes[0].text, QString("Invalid variant operation."));
    EXPECT_EQ(watcher.boxes[0].caption, QString("Slideremote"));
    EXPECT_EQ(watcher.boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(watcher.boxes[0].buttons, 1);
    EXPECT_TRUE(windowBlocked);
    // Lets the events still queued from the closing box run before the focus is read.
    QTest::qWait(0);
    EXPECT_EQ(QApplication::focusWidget(), Form1->Button3);
}

// The control changes its state before its handler calls the host, and the failure does not turn
// it back. The mouse click leaves it checked after the first box, and the Space key then unchecks
// it with a second box.
TEST_F(WindowFixture, CheckBoxBeforeAnyStartKeepsItsStateAndShowsTheFailure) {
    ASSERT_TRUE(active);
    ErrorBoxWatcher watcher;
    bool checkedDuringBox = false;
    watcher.whileShown = [&] { checkedDuringBox = Form1->CheckBox1->Checked(); };
    QTest::mouseClick(Form1->CheckBox1, Qt::LeftButton, Qt::NoModifier, QPoint(6, 8));
    ASSERT_EQ(watcher.boxes.size(), 1u);
    EXPECT_EQ(watcher.boxes[0].text, QString("Invalid variant operation."));
    EXPECT_TRUE(checkedDuringBox);
    EXPECT_TRUE(Form1->CheckBox1->Checked());
    Form1->CheckBox1->setFocus();
    Key(Qt::Key_Space);
    ASSERT_EQ(watcher.boxes.size(), 2u);
    EXPECT_EQ(watcher.boxes[1].text, QString("Invalid variant operation."));
    EXPECT_FALSE(Form1->CheckBox1->Checked());
}

}  // namespace
