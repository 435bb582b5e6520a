// The main window as its layout gives it, and its keyboard.
#include "app/Unit1.h"
#include "platform/vcl/TApplication.h"
#include "tests/app/FormFixture.h"
#include "tests/support/ErrorBoxWatcher.h"

#include <QAbstractItemView>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

class WindowFixture : public FormFixture {
protected:
    WindowFixture() : FormFixture(Com::Closed) { active = ShowActive(true); }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(Form1->windowHandle(), key, modifiers);
    }

    bool active = false;
};

TEST_F(WindowFixture, CaptionPositionSizeAndFont) {
    ASSERT_TRUE(active);
    EXPECT_EQ(Form1->windowTitle(), QString("Form1"));
    // The offscreen platform has no frame: the outer rectangle is the client one.
    EXPECT_EQ(Form1->frameGeometry(), QRect(192, 114, 424, 310));
    EXPECT_EQ(Form1->font().pixelSize(), 11);
    EXPECT_EQ(Form1->font().family(), QString("DejaVu Sans"));
    EXPECT_FALSE(Form1->font().bold());
    EXPECT_FALSE(Form1->font().italic());
}

TEST_F(WindowFixture, ControlsFollowTheLayoutTable) {
    struct Row {
        const char* name;
        QWidget* control;
        QRect bounds;
        QString text;
    };
    const Row rows[] = {
        {"Button1", Form1->Button1, {32, 32, 131, 25}, "Создать окно"},
        {"CheckBox1", Form1->CheckBox1, {64, 72, 129, 17}, "Отобразить окно"},
        {"Button2", Form1->Button2, {32, 112, 131, 25}, "Закрыть презентацию"},
        {"Button3", Form1->Button3, {32, 144, 131, 25}, "Добавить презентацию"},
        {"Button4", Form1->Button4, {320, 240, 91, 25}, "Закрыть окно"},
        {"ComboBox1", Form1->ComboBox1, {208, 40, 145, 21}, ""},
        {"ComboBox2", Form1->ComboBox2, {208, 96, 145, 21}, ""},
        {"Button5", Form1->Button5, {32, 184, 129, 25}, "Добавить слайд"},
        {"Button6", Form1->Button6, {32, 224, 129, 25}, "Изменить слайды"},
        {"Edit1", Form1->Edit1, {208, 189, 177, 21}, ""},
    };
    for (const Row& row : rows) {
        ASSERT_NE(row.control, nullptr) << row.name;
        EXPECT_EQ(row.control->parentWidget(), Form1) << row.name;
        EXPECT_EQ(row.control->geometry(), row.bounds) << row.name;
        QString text;
        if (auto* button = qobject_cast<QAbstractButton*>(row.control)) text = button->text();
        if (auto* edit = qobject_cast<QLineEdit*>(row.control)) text = edit->text();
        if (auto* combo = qobject_cast<QComboBox*>(row.control)) text = combo->currentText();
        EXPECT_EQ(text, row.text) << row.name;
    }
}

TEST_F(WindowFixture, LabelsStandWhereTheLayoutPutsThemAndShowTheirWholeText) {
    struct Row {
        const char* name;
        TLabel* label;
        QPoint position;
        QString text;
    };
    const Row rows[] = {
        {"Label1", Form1->Label1, {224, 16}, "Фон"},
        {"Label2", Form1->Label2, {224, 80}, "Текст"},
        {"Label3", Form1->Label3, {208, 152}, "Номера слайдов для изменения"},
        {"Label4", Form1->Label4, {208, 168}, " (через запятую, не больше 10)"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.label->pos(), row.position) << row.name;
        EXPECT_EQ(row.label->height(), 13) << row.name;
        EXPECT_EQ(row.label->text(), row.text) << row.name;
        EXPECT_GE(row.label->width(), row.label->fontMetrics().horizontalAdvance(row.text)) << row.name;
        EXPECT_EQ(row.label->focusPolicy(), Qt::NoFocus) << row.name;
        // Everything fits in the window.
        EXPECT_LE(row.label->geometry().right(), Form1->width()) << row.name;
    }
}

TEST_F(WindowFixture, ButtonCaptionsFitTheirButtons) {
    for (TButton* button :
         {Form1->Button1, Form1->Button2, Form1->Button3, Form1->Button4, Form1->Button5, Form1->Button6}) {
        EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()), button->width() - 8)
            << button->text().toStdString();
    }
}

TEST_F(WindowFixture, ControlsAreCreatedAndStackedInLayoutOrder) {
    std::vector<QObject*> widgets;
    for (QObject* child : Form1->children()) {
        if (child->isWidgetType() && static_cast<QWidget*>(child)->parentWidget() == Form1) widgets.push_back(child);
    }
    const std::vector<QObject*> expected = {Form1->Label1,  Form1->Label2,    Form1->Label3,    Form1->Label4,
                                            Form1->Button1, Form1->CheckBox1, Form1->Button2,   Form1->Button3,
                                            Form1->Button4, Form1->ComboBox1, Form1->ComboBox2, Form1->Button5,
                                            Form1->Button6, Form1->Edit1};
    EXPECT_EQ(widgets, expected);
}

TEST_F(WindowFixture, ColourListsHoldTheFiveColours) {
    const QStringList colours = {"Красный", "Зелёный", "Синий", "Чёрный", "Белый"};
    for (TComboBox* list : {Form1->ComboBox1, Form1->ComboBox2}) {
        ASSERT_EQ(list->count(), 5);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(list->itemText(i), colours[i]);
        EXPECT_EQ(list->ItemIndex(), -1);
        EXPECT_TRUE(list->isEditable());
        EXPECT_EQ(list->insertPolicy(), QComboBox::NoInsert);
        EXPECT_EQ(list->ItemHeight(), 13);
        EXPECT_EQ(list->view()->sizeHintForRow(0), 13);
    }
}

TEST_F(WindowFixture, InitialState) {
    EXPECT_FALSE(Form1->CheckBox1->Checked());
    EXPECT_EQ(Form1->Edit1->Text(), "");
    EXPECT_TRUE(PowerPointApp.IsEmpty());
}

TEST_F(WindowFixture, FocusStartsOnButton1AndTabFollowsTheTabOrder) {
    ASSERT_TRUE(active);
    EXPECT_EQ(QApplication::focusWidget(), Form1->Button1);
    const std::vector<QWidget*> order = {Form1->CheckBox1, Form1->Button2,   Form1->Button3, Form1->Button4,
                                         Form1->ComboBox1, Form1->ComboBox2, Form1->Button5, Form1->Button6,
                                         Form1->Edit1,     Form1->Button1};
    for (QWidget* expected : order) {
        Key(Qt::Key_Tab);
        QWidget* focused = QApplication::focusWidget();
        // An editable combo box gives the focus to its field.
        if (focused && focused->parentWidget() == expected && qobject_cast<QComboBox*>(expected)) focused = expected;
        EXPECT_EQ(focused, expected);
    }
    for (auto it = order.rbegin() + 1; it != order.rend(); ++it) {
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
        int boxes;
    };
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
    QTest::qWait(0);
    EXPECT_EQ(QApplication::focusWidget(), Form1->Button3);
}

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
