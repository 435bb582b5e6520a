// One command at a time: what reaches the window while a command waits on the
// host, or while its error box is open, runs only once that command has ended,
// in the order it came. The host here answers Presentations.Add inside an
// event loop of its own, as a host call's wait delivers events.
#include "app/Unit1.h"
#include "automation/OleErrors.h"
#include "platform/vcl/TApplication.h"
#include "tests/app/FormFixture.h"
#include "tests/support/CommandChains.h"
#include "tests/support/RecordingHost.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCloseEvent>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <string>
#include <vector>

namespace {

using testhost::Failure;
using testhost::MembersOf;

// The ways a click reaches a button while the program's loop runs.
struct Road {
    const char* name;
    // May return before the click has happened: the accessibility press and the queued click are
    // delivered later by the event loop, so callers wait kDeliveryMs where the order matters.
    void (*click)(QAbstractButton* button);
};

void PressThroughAccessibility(QAbstractButton* button) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
    // An ASSERT leaves only this function, which must return void for it to compile; the test
    // itself goes on and then misses the click.
    ASSERT_NE(accessible, nullptr);
    ASSERT_NE(accessible->actionInterface(), nullptr);
    accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

void QueueClick(QAbstractButton* button) {
    // Queued even on the same thread: the click runs when an event loop next takes it up, which
    // may be one nested inside a command.
    QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
}

void ClickWithTheMouse(QAbstractButton* button) {
    // Near the left edge: on the check box's own box too.
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(6, 8));
}

constexpr Road kRoads[] = {
    {"accessibility press", PressThroughAccessibility},
    {"queued click", QueueClick},
    {"mouse", ClickWithTheMouse},
};

// Long enough for every road to have delivered its click (a press is animated for 100 ms).
constexpr int kDeliveryMs = 300;

std::vector<std::string> Concatenated(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// A test sets whileAddWaits and clicks Button3. That command reaches Presentations.Add, whose
// handler here runs the function in the middle of the call and then spins the event loop, while
// the counters note what got through to the host too early.
class OneCommandFixture : public FormFixture {
protected:
    OneCommandFixture() : FormFixture(Com::Open) {
        PowerPointApp = host.NewApp();
        host.Node("Presentations").AddHandlerMember("Add", [this](const testhost::HostCall&, VARIANT*, EXCEPINFO*) {
            const std::size_t before = host.Calls().size();
            if (whileAddWaits) {
                // Taken out and cleared before it runs, so that a later or nested Add does not run
                // it again. The explicit null is needed because a moved-from std::function has no
                // specified content.
                const auto during = std::move(whileAddWaits);
                whileAddWaits = nullptr;
                during();
                // Delivers the pending events while the command is still on the stack, which is
                // the situation under test.
                QTest::qWait(kDeliveryMs);
            }
            // Adds up over all calls of Add, so a test that loops has to set it back to 0 itself.
            callsWhileAddWaited += host.Calls().size() - before;
            // Adds 1 if a modal window is already open before Add has answered.
            boxesWhileAddWaited += QApplication::activeModalWidget() != nullptr;
            return addResult;
        });
        Form1->show();
        // Kept in a field because an ASSERT cannot be used in a constructor; a test that needs the
        // exposed window asserts it.
        exposed = QTest::qWaitForWindowExposed(Form1);
    }
    ~OneCommandFixture() override {
        // The host is destroyed before the base destructor runs, so its objects must be let go of
        // here.
        CloseForm();
        EXPECT_EQ(host.LiveObjects(), 0u);
    }

    bool exposed = false;
    // Runs inside the next Presentations.Add, before it answers.
    std::function<void()> whileAddWaits;
    HRESULT addResult = S_OK;
    std::size_t callsWhileAddWaited = 0;
    int boxesWhileAddWaited = 0;

    // Runs while the next error box is open, then closes it; counts the boxes.
    void WhileTheBoxIsOpen(std::function<void()> during) {
        // Must be called before the click that raises the box: that click returns only after the
        // box is closed, so the poll has to be waiting in the event loop already.
        QTimer::singleShot(0, [this, during] { PollForBox(during); });
    }
    int boxes = 0;
    std::size_t callsWhileTheBoxWasOpen = 0;
    bool anotherBoxOverTheBox = false;

    testhost::RecordingHost host;

private:
    void PollForBox(std::function<void()> during) {
        // Null both when nothing is modal and when the modal window is not a message box; then it
        // looks again 5 ms later.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            QTimer::singleShot(5, [this, during] { PollForBox(during); });
            return;
        }
        ++boxes;
        const std::size_t before = host.Calls().size();
        if (during) during();
        QTest::qWait(kDeliveryMs);
        callsWhileTheBoxWasOpen += host.Calls().size() - before;
        // Stays true once set. A second box on top, or this one gone early, makes the active modal
        // window differ from box.
        anotherBoxOverTheBox = anotherBoxOverTheBox || QApplication::activeModalWidget() != box;
        // Ends the box's own loop, so that the failed command can finish and the waiting clicks
        // get their turn.
        box->button(QMessageBox::Ok)->click();
    }
};

TEST_F(OneCommandFixture, ClicksDuringACommandRunAfterItInTheirOrder) {
    ASSERT_TRUE(exposed);
    for (const Road& road : kRoads) {
        host.ClearLog();
        // Read afresh for each road because every round toggles the box once: it ends checked,
        // unchecked, then checked again.
        const bool checkedBefore = Form1->CheckBox1->Checked();
        bool checkBoxChangedEarly = false;
        whileAddWaits = [&] {
            road.click(Form1->Button5);
            // Each click gets its delivery time before the next is made, so the order of arrival
            // is the order of the calls on every road.
            QTest::qWait(kDeliveryMs);
            road.click(Form1->CheckBox1);
            QTest::qWait(kDeliveryMs);
            road.click(Form1->Button2);
            QTest::qWait(kDeliveryMs);
            checkBoxChangedEarly = Form1->CheckBox1->Checked() != checkedBefore;
        };
        Form1->Button3->click();
        EXPECT_EQ(callsWhileAddWaited, 0u) << road.name;
        EXPECT_FALSE(checkBoxChangedEarly) << road.name;
        EXPECT_NE(Form1->CheckBox1->Checked(), checkedBefore) << road.name;
        // The waiting clicks have run by the time Button3's click() returns, so the log already
        // holds all four chains.
        EXPECT_EQ(host.InvokedMembers(), Concatenated({MembersOf("AddPresentation"), MembersOf("AddSlide"),
                                                       MembersOf("ShowHost"), MembersOf("CloseActivePresentation")}))
            << road.name;
        callsWhileAddWaited = 0;
    }
}

TEST_F(OneCommandFixture, TwoWaitingClicksOnTheCheckBoxPutItsStatesInTurn) {
    whileAddWaits = [] {
        QueueClick(Form1->CheckBox1);
        QueueClick(Form1->CheckBox1);
    };
    Form1->Button3->click();
    const std::vector<testhost::HostCall> invokes = host.Invokes();
    // Two invokes for Button3's chain, then one put for each click on the box. The box must toggle
    // as each click runs: had both toggled on arrival, the two puts would carry the same final
    // state.
    ASSERT_EQ(invokes.size(), 4u);
    EXPECT_EQ(invokes[2].args.at(0).boolValue, VARIANT_TRUE);
    EXPECT_EQ(invokes[3].args.at(0).boolValue, VARIANT_FALSE);
    EXPECT_FALSE(Form1->CheckBox1->Checked());
}

TEST_F(OneCommandFixture, ClicksUnderAnOpenErrorBoxRunAfterItIsClosed) {
    for (const Road& road : kRoads) {
        host.ClearLog();
        // Set in every round, since the function under the box clears it again.
        host.FailMember("Quit", Failure::InvokeCode(E_FAIL));
        boxes = 0;
        callsWhileTheBoxWasOpen = 0;
        WhileTheBoxIsOpen([&] {
            // Cleared while the box is open, so the clicks that wait can succeed and raise no box
            // of their own.
            host.ClearFailures();
            road.click(Form1->Button5);
            QTest::qWait(kDeliveryMs);
            road.click(Form1->Button2);
        });
        Form1->Button4->click();
        EXPECT_EQ(boxes, 1) << road.name;
        EXPECT_FALSE(anotherBoxOverTheBox) << road.name;
        EXPECT_EQ(callsWhileTheBoxWasOpen, 0u) << road.name;
        // Quit is in the log although it failed: its Invoke did reach the host.
        EXPECT_EQ(host.InvokedMembers(),
                  Concatenated({MembersOf("QuitHost"), MembersOf("AddSlide"), MembersOf("CloseActivePresentation")}))
            << road.name;
    }
}

// A close, by the window manager's event and by close(), while a command lasts.
class CloseFixture : public OneCommandFixture, public testing::WithParamInterface<bool> {};

TEST_P(CloseFixture, WaitsForTheCommandAndItsErrorBox) {
    const bool underTheBox = GetParam();  // else during the host call
    // Both start at the opposite of what is expected, so the test fails if close never runs.
    bool visibleAfterClose = false;
    bool terminatedEarly = true;
    const auto close = [&] {
        // The posted event, which Qt then owns, arrives during the wait below; close() acts at
        // once. Neither may hide the window yet.
        QCoreApplication::postEvent(Form1, new QCloseEvent);
        Form1->close();
        QTest::qWait(kDeliveryMs);
        visibleAfterClose = Form1->isVisible();
        terminatedEarly = application.Terminated();
    };
    // The call fails after the close: its box still comes.
    addResult = E_FAIL;
    if (underTheBox) {
        WhileTheBoxIsOpen(close);
    } else {
        whileAddWaits = close;
        // The empty function only counts the box and closes it; PollForBox skips the call.
        WhileTheBoxIsOpen({});
    }
    Form1->Button3->click();
    EXPECT_TRUE(visibleAfterClose);
    EXPECT_FALSE(terminatedEarly);
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(boxesWhileAddWaited, 0);
    // The close that was held back takes effect before click() returns.
    EXPECT_FALSE(Form1->isVisible());
    EXPECT_TRUE(application.Terminated());
}

// Bool() yields false and then true, and the name follows the parameter.
INSTANTIATE_TEST_SUITE_P(OneCommand, CloseFixture, testing::Bool(), [](const testing::TestParamInfo<bool>& info) {
    return info.param ? "UnderTheErrorBox" : "DuringTheHostCall";
});

TEST_F(OneCommandFixture, ClicksAfterACloseAreDropped) {
    whileAddWaits = [] {
        // The close comes first and the click second, so the click's AddSlide chain must be
        // missing, while clicks made before a close would still run.
        Form1->close();
        QueueClick(Form1->Button5);
    };
    Form1->Button3->click();
    EXPECT_EQ(host.InvokedMembers(), MembersOf("AddPresentation"));
    EXPECT_TRUE(application.Terminated());
}

TEST_F(OneCommandFixture, ASignalDuringACommandEndsTheLoopAfterIt) {
    // Needed before the raise: the default action of SIGTERM would end the whole test process.
    application.HandleTerminationSignals();
    bool terminatedEarly = true;
    whileAddWaits = [&] {
        std::raise(SIGTERM);
        QTest::qWait(kDeliveryMs);
        terminatedEarly = application.Terminated();
    };
    Form1->Button3->click();
    EXPECT_FALSE(terminatedEarly);
    EXPECT_TRUE(application.Terminated());
}

// A command that finds the host gone (or whose wait the user stopped) shows
// one box, and the clicks that came behind it, during the call and under its
// box, are dropped; any other failure leaves them to run. A later click
// starts afresh.
TEST_F(OneCommandFixture, ClicksBehindACommandThatFindsTheHostGoneAreDropped) {
    struct Case {
        const char* name;
        HRESULT code;
        bool drops;
    };
    constexpr Case kCases[] = {
        {"server unavailable", HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE), true},
        {"call failed", HRESULT_FROM_WIN32(RPC_S_CALL_FAILED), true},
        {"disconnected", RPC_E_DISCONNECTED, true},
        {"cancelled", RPC_E_CALL_CANCELED, true},
        {"unspecified", E_FAIL, false},
    };
    // As main() installs it.
    SetFailureDropsClicks(FailureMeansHostGone);
    constexpr int kClicks = 50;
    for (const Case& c : kCases) {
        host.ClearLog();
        boxes = 0;
        const bool checkedBefore = Form1->CheckBox1->Checked();
        addResult = c.code;
        whileAddWaits = [] {
            for (int i = 0; i < kClicks; ++i) QueueClick(Form1->Button5);
            QueueClick(Form1->CheckBox1);
        };
        WhileTheBoxIsOpen([] { QueueClick(Form1->Button2); });
        Form1->Button3->click();
        EXPECT_EQ(boxes, 1) << c.name;
        std::vector<std::string> expected = MembersOf("AddPresentation");
        if (!c.drops) {
            for (int i = 0; i < kClicks; ++i) expected = Concatenated({expected, MembersOf("AddSlide")});
            expected = Concatenated({expected, MembersOf("ShowHost"), MembersOf("CloseActivePresentation")});
        }
        EXPECT_EQ(host.InvokedMembers(), expected) << c.name;
        // A dropped toggle is undone: the box shows the state its host has.
        EXPECT_EQ(Form1->CheckBox1->Checked(), c.drops ? checkedBefore : !checkedBefore) << c.name;

        host.ClearLog();
        addResult = S_OK;
        Form1->Button5->click();
        EXPECT_EQ(host.InvokedMembers(), MembersOf("AddSlide")) << c.name;
    }
    SetFailureDropsClicks({});
}

// What would close the window is no click: it is kept, and runs.
TEST_F(OneCommandFixture, ACloseBehindACommandThatFindsTheHostGoneStillCloses) {
    SetFailureDropsClicks(FailureMeansHostGone);
    addResult = HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE);
    whileAddWaits = [] {
        QueueClick(Form1->Button5);
        Form1->close();
    };
    WhileTheBoxIsOpen({});
    Form1->Button3->click();
    SetFailureDropsClicks({});
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(host.InvokedMembers(), MembersOf("AddPresentation"));
    EXPECT_TRUE(application.Terminated());
    EXPECT_FALSE(Form1->isVisible());
}

}  // namespace
