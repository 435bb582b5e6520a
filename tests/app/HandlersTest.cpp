// The handlers' call sequences against a recording host, with a failure
// injected at each step: what reached the host, what the error box showed,
// and that every reference came back.
#include "app/Unit1.h"
#include "automation/OleErrors.h"
#include "platform/vcl/TApplication.h"
#include "recolour/ColorChoices.h"
#include "tests/app/FormFixture.h"
#include "tests/support/CommandChains.h"
#include "tests/support/ErrorBoxWatcher.h"
#include "tests/support/RecordingHost.h"

#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using testhost::Failure;
using testhost::RecordingHost;

// Puts the recording host's application object into the global PowerPointApp, so a click on the
// form drives the recorder with no Button1 before it. Tests click, then read back the log, the
// boxes and the reference counts.
class HandlersFixture : public FormFixture {
protected:
    HandlersFixture() : FormFixture(Com::Open) {
        // The base has already opened COM and made the form. From here PowerPointApp holds the
        // object's one reference, which is the count of 1 that the tests expect for appId.
        PowerPointApp = host.NewApp();
        appId = host.IdOf(PowerPointApp.Get().pdispVal);
    }
    ~HandlersFixture() override {
        // Has to run here, not only in the base: host is a member of this class and is gone before
        // the base destructor starts, so the form and PowerPointApp must let go of its objects
        // first. The base's second CloseForm then finds Form1 null and does nothing.
        CloseForm();
        EXPECT_EQ(host.LiveObjects(), 0u);
    }

    RecordingHost host;
    int appId = 0;
};

struct Command {
    const char* name;
    std::function<void()> click;
    // Serves as the expected log, and its length is the number of steps at which a failure can be
    // injected.
    std::vector<std::string> members;  // of the command's chain in CommandChains.h
};

// The lambdas capture nothing and read Form1 when they are called, so the table can be built
// before or after the form.
std::vector<Command> Commands() {
    using testhost::MembersOf;
    return {
        {"Button2", [] { Form1->Button2->click(); }, MembersOf("CloseActivePresentation")},
        {"Button3", [] { Form1->Button3->click(); }, MembersOf("AddPresentation")},
        {"Button4", [] { Form1->Button4->click(); }, MembersOf("QuitHost")},
        {"Button5", [] { Form1->Button5->click(); }, MembersOf("AddSlide")},
        {"CheckBox1", [] { Form1->CheckBox1->click(); }, MembersOf("ShowHost")},
        {"Button6",
         [] {
             // Both lists need a selection to get the full chain of 12 invokes; with only one of
             // them selected the command stops at 6.
             Form1->Edit1->setText("1,3");
             Form1->ComboBox1->setCurrentIndex(2);
             Form1->ComboBox2->setCurrentIndex(4);
             Form1->Button6->click();
         },
         MembersOf("RecolourSlides")},
    };
}

TEST_F(HandlersFixture, EachHandlerMakesItsChainAndReleasesEverything) {
    for (const Command& command : Commands()) {
        // The host lives through the whole loop, so without this the log would still hold the
        // chains of the commands before.
        host.ClearLog();
        ErrorBoxWatcher watcher;
        command.click();
        EXPECT_TRUE(watcher.boxes.empty()) << command.name;
        EXPECT_EQ(host.InvokedMembers(), command.members) << command.name;
        // Only the held application reference is left, with its one reference.
        EXPECT_EQ(host.LiveObjects(), 1u) << command.name;
        EXPECT_EQ(host.RefCount(appId), 1u) << command.name;
    }
}

TEST_F(HandlersFixture, AFailureAtAnyStepEndsTheCommandThereAndReachesTheErrorBox) {
    // Gives 0x800706BA: the failure bit, the Win32 facility 7 and 1722 (0x6BA) as the code. The
    // expected text is the system's message for that code.
    const HRESULT kServerGone = HRESULT_FROM_WIN32(1722);  // RPC_S_SERVER_UNAVAILABLE
    struct Injection {
        const char* name;
        bool atLookup;
        Failure failure;
        std::string shown;
    };
    // The shown texts pin the rules of the error box: the trailing dots of a host's description
    // shrink to one, and S_FALSE from Invoke counts as a failure although SUCCEEDED accepts it.
    // Its value 1 reads as the system's "Incorrect function."
    const Injection injections[] = {
        {"host exception", false, Failure::Exception("Step failed...", E_FAIL), "Step failed."},
        {"Invoke code", false, Failure::InvokeCode(kServerGone), "The RPC server is unavailable."},
        {"Invoke S_FALSE", false, Failure::InvokeCode(S_FALSE), "Incorrect function."},
        {"lookup code", true, Failure::LookupCode(E_OUTOFMEMORY),
         "Not enough memory resources are available to complete this operation."},
    };
    for (const Injection& injection : injections) {
        for (const Command& command : Commands()) {
            // Steps count from 1, as FailLookup and FailInvoke are given them, and run through the
            // last member, so each place where the chain can break is tried with each kind of
            // failure.
            for (std::size_t step = 1; step <= command.members.size(); ++step) {
                const std::string where =
                    std::string(command.name) + " step " + std::to_string(step) + ", " + injection.name;
                host.ClearLog();
                // Otherwise the injection of the round before would still be set beside the new
                // one.
                host.ClearFailures();
                if (injection.atLookup) {
                    host.FailLookup(static_cast<int>(step), injection.failure);
                } else {
                    host.FailInvoke(static_cast<int>(step), injection.failure);
                }
                ErrorBoxWatcher watcher;
                command.click();
                // Fatal, because the next lines read boxes[0].
                ASSERT_EQ(watcher.boxes.size(), 1u) << where;
                EXPECT_EQ(watcher.boxes[0].text.toStdString(), injection.shown) << where;
                EXPECT_EQ(watcher.boxes[0].caption, QString("Slideremote")) << where;
                // The failing step is the last that reached the host: its Invoke, or not even that.
                const std::size_t invoked = injection.atLookup ? step - 1 : step;
                // With a failure at step 3, a failed Invoke leaves the first three members in the
                // log, a failed lookup only the first two. A failed lookup at step 1 leaves an
                // empty list.
                const std::vector<std::string> expected(command.members.begin(), command.members.begin() + invoked);
                EXPECT_EQ(host.InvokedMembers(), expected) << where;
                // The objects fetched by the steps before the failure must be released on the
                // error path as well, leaving just the application.
                EXPECT_EQ(host.LiveObjects(), 1u) << where;
                EXPECT_EQ(host.RefCount(appId), 1u) << where;
            }
        }
    }
    host.ClearFailures();
}

TEST_F(HandlersFixture, AFailedNameLookupShowsTheMemberName) {
    // Fails by name instead of by step. The text must carry the name that was looked up, unlike
    // the texts for plain codes in the injection table.
    host.FailMember("Presentations", Failure::UnknownName());
    host.App().RemoveMember("Presentations");
    ErrorBoxWatcher watcher;
    Form1->Button3->click();
    ASSERT_EQ(watcher.boxes.size(), 1u);
    EXPECT_EQ(watcher.boxes[0].text, QString("Method 'Presentations' not supported by automation object."));
}

TEST_F(HandlersFixture, CheckBoxPutsVisibleFromItsNewState) {
    // The order matters: the box starts unchecked, so the first click checks it and puts -1
    // (VARIANT_TRUE), and the second unchecks it and puts 0.
    for (const VARIANT_BOOL expected : {VARIANT_BOOL(-1), VARIANT_BOOL(0)}) {
        host.ClearLog();
        // Without a position QTest clicks the widget's centre, which may lie beyond the box and
        // its label; this point near the left edge hits the box itself.
        QTest::mouseClick(Form1->CheckBox1, Qt::LeftButton, Qt::NoModifier, QPoint(6, 8));
        const auto invokes = host.Invokes();
        ASSERT_EQ(invokes.size(), 1u);
        EXPECT_EQ(invokes[0].member, "Visible");
        EXPECT_EQ(invokes[0].flags, DISPATCH_PROPERTYPUT);
        ASSERT_EQ(invokes[0].args.size(), 1u);
        EXPECT_EQ(invokes[0].args[0].vt, VT_BOOL);
        EXPECT_EQ(invokes[0].args[0].boolValue, expected);
    }
}

TEST_F(HandlersFixture, Button5AddsAtOneWithLayoutTwo) {
    Form1->Button5->click();
    const auto invokes = host.Invokes();
    // Pins the chain's length before indexing: the Add with its two arguments is the third and
    // last invoke.
    ASSERT_EQ(invokes.size(), 3u);
    ASSERT_EQ(invokes[2].args.size(), 2u);
    EXPECT_EQ(invokes[2].args[0].intValue, 2);  // reversed: the last argument first
    EXPECT_EQ(invokes[2].args[1].intValue, 1);
}

TEST_F(HandlersFixture, Button6PassesTheSelectionAndTheChosenColours) {
    Form1->Edit1->setText("1,3");
    Form1->ComboBox1->setCurrentIndex(2);
    Form1->ComboBox2->setCurrentIndex(4);
    Form1->Button6->click();
    const auto invokes = host.Invokes();
    // Six invokes for each colour, so the second half repeats the first at an offset of 6: the
    // Colors index sits at 4 and 10, the colour put at 5 and 11.
    ASSERT_EQ(invokes.size(), 12u);
    // Range gets the selection as one array of Variants holding the typed numbers.
    ASSERT_EQ(invokes[2].args.size(), 1u);
    EXPECT_EQ(invokes[2].args[0].vt, VT_ARRAY | VT_VARIANT);
    ASSERT_GE(invokes[2].args[0].elements.size(), 2u);
    EXPECT_EQ(invokes[2].args[0].elements[0].intValue, 1);
    EXPECT_EQ(invokes[2].args[0].elements[1].intValue, 3);
    EXPECT_EQ(invokes[4].args.at(0).intValue, 1);  // Colors(1): the background
    // The list's row is the index into ColorChoices: row 2 was selected above, so the entry at 2
    // is what must arrive.
    EXPECT_EQ(invokes[5].args.at(0).intValue, ColorChoices[2]);
    EXPECT_EQ(invokes[10].args.at(0).intValue, 2);  // Colors(2): the text
    EXPECT_EQ(invokes[11].args.at(0).intValue, ColorChoices[4]);
}

TEST_F(HandlersFixture, Button6ReadsOnlyTheListsThatHaveASelection) {
    struct Case {
        const char* name;
        int background;
        int text;
        std::size_t invokes;
    };
    // -1 is Qt's index for no selection. The background case uses row 0 on purpose, as 0 is a real
    // choice and must not be taken for none.
    const Case cases[] = {{"neither", -1, -1, 0}, {"background only", 0, -1, 6}, {"text only", -1, 3, 6}};
    for (const Case& c : cases) {
        host.ClearLog();
        Form1->Edit1->setText("2");
        Form1->ComboBox1->setCurrentIndex(c.background);
        Form1->ComboBox2->setCurrentIndex(c.text);
        Form1->Button6->click();
        EXPECT_EQ(host.Invokes().size(), c.invokes) << c.name;
    }
}

TEST_F(HandlersFixture, Button6TypedTextInAColourListCountsAsNoSelection) {
    Form1->Edit1->setText("1");
    Form1->ComboBox1->setCurrentIndex(1);
    // Row 1 is selected first and its text then overwritten, so the typed text has to cancel an
    // earlier selection. ComboBox2 is left without one, so an invoke could come from this list
    // alone.
    Form1->ComboBox1->setEditText("Жёлтый");
    Form1->ComboBox2->setCurrentIndex(-1);
    Form1->Button6->click();
    EXPECT_TRUE(host.Invokes().empty());
}

TEST_F(HandlersFixture, Button6WithABadNumberCallsNoHost) {
    Form1->Edit1->setText("1,x");
    // With a colour chosen the command has work to do, so the empty log comes from the bad number.
    // The valid 1 before it causes no call either: the whole text is converted before the host is
    // touched.
    Form1->ComboBox1->setCurrentIndex(0);
    ErrorBoxWatcher watcher;
    Form1->Button6->click();
    EXPECT_EQ(watcher.boxes.size(), 1u);
    EXPECT_TRUE(host.Invokes().empty());
}

TEST_F(HandlersFixture, Button1StartsTheHostAndReplacesTheOldReferenceAfterTheNewOne) {
    // Built on the same host, so the objects it creates share the counts and ids with the one the
    // fixture made.
    testhost::RegisteredHostClass registered(host);
    Form1->Button1->click();
    ASSERT_EQ(registered.Creations().size(), 1u);
    const int firstStarted = registered.Creations()[0].objectId;
    EXPECT_EQ(host.IdOf(PowerPointApp.Get().pdispVal), firstStarted);
    EXPECT_EQ(host.RefCount(appId), 0u);  // the reference held before is released
    EXPECT_EQ(host.RefCount(firstStarted), 1u);
    // A second start shows the swap again: the first started object falls from 1 to 0, the new one
    // stands at 1, and one live object remains in all.
    Form1->Button1->click();
    ASSERT_EQ(registered.Creations().size(), 2u);
    EXPECT_EQ(host.RefCount(firstStarted), 0u);
    EXPECT_EQ(host.RefCount(registered.Creations()[1].objectId), 1u);
    EXPECT_EQ(host.LiveObjects(), 1u);
}

TEST_F(HandlersFixture, Button1FailureKeepsTheHeldReference) {
    testhost::RegisteredHostClass registered(host);
    registered.FailCreation(E_OUTOFMEMORY);
    ErrorBoxWatcher watcher;
    Form1->Button1->click();
    ASSERT_EQ(watcher.boxes.size(), 1u);
    EXPECT_EQ(watcher.boxes[0].text.toStdString(),
              "Not enough memory resources are available to complete this operation.");
    // The held reference may be given up only once a new object exists. Here creation fails, so
    // the old one stays, still with its single reference.
    EXPECT_EQ(host.IdOf(PowerPointApp.Get().pdispVal), appId);
    EXPECT_EQ(host.RefCount(appId), 1u);
    EXPECT_FALSE(Form1->CheckBox1->Checked());
}

}  // namespace
