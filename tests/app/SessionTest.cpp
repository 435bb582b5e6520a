// Whole sessions against the built-in presentation host, driven through the
// window's controls and read back through the host's object model.
#include "app/Unit1.h"
#include "automation/LateBoundCall.h"
#include "platform/ole/OleAutomation.h"
#include "platform/vcl/TApplication.h"
#include "recolour/ColorChoices.h"
#include "tests/app/FormFixture.h"
#include "tests/support/BuiltInHost.h"
#include "tests/support/ErrorBoxWatcher.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// Runs the form with COM open and the built-in host registered. The base class is built first,
// then the registration member, and only then does the constructor body show the window, so the
// registration is in place before a test can click. On the way out the destructor body closes the
// form while the registration still stands, and then requires that no host is left running.
class SessionFixture : public FormFixture {
protected:
    SessionFixture() : FormFixture(Com::Open) { active = ShowActive(); }
    ~SessionFixture() override {
        CloseForm();
        EXPECT_FALSE(hosts::builtin::HostRunning());
    }

    // Reads lVal without looking at the type, so the host's Count has to come back as a 32-bit
    // integer.
    static int Count(const Variant& collection) { return Get(collection, "Count").Get().lVal; }
    static int PresentationCount() { return Count(Get(PowerPointApp, "Presentations")); }
    static int SlideCount() { return Count(Get(Get(PowerPointApp, "ActivePresentation"), "Slides")); }
    // Walks from the active presentation through Slides, Item, ColorScheme and Colors to the RGB
    // value. Slide and entry go to the host as given and count from 1; the recolouring test
    // expects entry 1 to follow ComboBox1 and entry 2 to follow ComboBox2.
    static std::int32_t SchemeColour(int slide, int entry) {
        const Variant slides = Get(Get(PowerPointApp, "ActivePresentation"), "Slides");
        const Variant scheme = Get(CallFor(slides, "Item", {slide}), "ColorScheme");
        return Get(CallFor(scheme, "Colors", {entry}), "RGB").Get().lVal;
    }

    const platform::ole::ScopedClassRegistration builtInHost =
        testhost::RegisterBuiltInHost(hosts::selection::BuiltInWindow::Attached);
    bool active = false;
};

TEST_F(SessionFixture, StartShowAddCloseQuitAndTheHostGone) {
    ASSERT_TRUE(active);
    ErrorBoxWatcher watcher;
    QTest::mouseClick(Form1->Button1, Qt::LeftButton);
    ASSERT_EQ(PowerPointApp.Type(), VT_DISPATCH);
    EXPECT_TRUE(hosts::builtin::HostRunning());

    // QTest clicks the centre of a widget unless it is given a point; this one stays near the left
    // edge whatever the control's width.
    QTest::mouseClick(Form1->CheckBox1, Qt::LeftButton, Qt::NoModifier, QPoint(6, 8));
    EXPECT_EQ(Get(PowerPointApp, "Visible").Get().boolVal, VARIANT_TRUE);
    QTest::mouseClick(Form1->Button3, Qt::LeftButton);
    QTest::mouseClick(Form1->Button3, Qt::LeftButton);
    EXPECT_EQ(PresentationCount(), 2);
    // Measured, not assumed, so the check below holds whatever number of slides a presentation
    // starts with: one mouse click and one Return must make two more.
    const int slidesBefore = SlideCount();
    QTest::mouseClick(Form1->Button5, Qt::LeftButton);
    Form1->Button5->setFocus();
    // Sent to the window and not to the button, so Qt itself has to route the key to the widget
    // that has the focus.
    QTest::keyClick(Form1->windowHandle(), Qt::Key_Return);
    EXPECT_EQ(SlideCount(), slidesBefore + 2);
    QTest::mouseClick(Form1->Button2, Qt::LeftButton);
    EXPECT_EQ(PresentationCount(), 1);
    QTest::mouseClick(Form1->CheckBox1, Qt::LeftButton, Qt::NoModifier, QPoint(6, 8));
    EXPECT_EQ(Get(PowerPointApp, "Visible").Get().boolVal, VARIANT_FALSE);
    EXPECT_TRUE(watcher.boxes.empty());
    // Nothing of the host's window took the program's window away from the user.
    EXPECT_TRUE(Form1->isVisible());

    QTest::mouseClick(Form1->Button4, Qt::LeftButton);
    EXPECT_TRUE(watcher.boxes.empty());
    EXPECT_TRUE(Form1->isVisible());  // the program's own window stays open
    // Quitting does not empty the variable. It still holds the reference to the host that went, so
    // the four clicks below get as far as a call that fails, with one box per click.
    EXPECT_EQ(PowerPointApp.Type(), VT_DISPATCH);

    for (TButton* button : {Form1->Button3, Form1->Button2, Form1->Button5, Form1->Button4}) {
        QTest::mouseClick(button, Qt::LeftButton);
    }
    ASSERT_EQ(watcher.boxes.size(), 4u);
    for (const ShownBox& box : watcher.boxes) {
        EXPECT_EQ(box.text, QString("The RPC server is unavailable."));
        EXPECT_EQ(box.caption, QString("Slideremote"));
    }

    // A new start replaces the reference to the host that quit.
    QTest::mouseClick(Form1->Button1, Qt::LeftButton);
    EXPECT_EQ(watcher.boxes.size(), 4u);
    EXPECT_EQ(PresentationCount(), 0);
}

TEST_F(SessionFixture, ActivePresentationAfterCloseFailsWithTheHostsMessage) {
    ASSERT_TRUE(active);
    ErrorBoxWatcher watcher;
    Form1->Button1->click();
    Form1->Button2->click();  // no presentation is open
    ASSERT_EQ(watcher.boxes.size(), 1u);
    EXPECT_EQ(watcher.boxes[0].text, QString("Application.ActivePresentation : No presentation is open."));
    EXPECT_EQ(watcher.boxes[0].caption, QString("Slideremote"));
}

TEST_F(SessionFixture, Button6RecoloursTheTypedSlides) {
    ASSERT_TRUE(active);
    ErrorBoxWatcher watcher;
    Form1->Button1->click();
    Form1->Button3->click();
    // Stops at three slides, and after three clicks at the latest, so a Button5 that adds nothing
    // ends in the assertion below and not in an endless loop.
    for (int i = 0; i < 3 && SlideCount() < 3; ++i) Form1->Button5->click();
    ASSERT_EQ(SlideCount(), 3);
    // Slide 2 is left out of the typed "1,3" and serves as the control: its two colours must be
    // unchanged at the end.
    const std::int32_t background2 = SchemeColour(2, 1);
    const std::int32_t text2 = SchemeColour(2, 2);

    Form1->Edit1->setFocus();
    QTest::keyClicks(Form1->Edit1, "1,3");
    // findText gives -1 for a text that is not in the list, which would leave the combo box
    // without a choice.
    Form1->ComboBox1->setCurrentIndex(Form1->ComboBox1->findText("Синий"));
    Form1->ComboBox2->setCurrentIndex(Form1->ComboBox2->findText("Белый"));
    QTest::mouseClick(Form1->Button6, Qt::LeftButton);
    EXPECT_TRUE(watcher.boxes.empty());

    for (int slide : {1, 3}) {
        EXPECT_EQ(SchemeColour(slide, 1), ColorChoices[2]) << "slide " << slide;
        EXPECT_EQ(SchemeColour(slide, 2), ColorChoices[4]) << "slide " << slide;
    }
    EXPECT_EQ(SchemeColour(2, 1), background2);
    EXPECT_EQ(SchemeColour(2, 2), text2);
}

TEST_F(SessionFixture, Button6WithASlideThatDoesNotExistShowsTheHostsFailure) {
    ASSERT_TRUE(active);
    ErrorBoxWatcher watcher;
    Form1->Button1->click();
    Form1->Button3->click();
    Form1->Button5->click();
    Form1->Edit1->setText("5");
    Form1->ComboBox1->setCurrentIndex(0);
    Form1->Button6->click();
    ASSERT_EQ(watcher.boxes.size(), 1u);
    // Button5 was clicked once, so there is one slide and the host gives 1 to 1 as the range that
    // 5 falls outside.
    EXPECT_EQ(watcher.boxes[0].text,
              QString("Slides.Range : The slide number 5 is out of range; valid numbers are 1 to 1."));
}

}  // namespace
