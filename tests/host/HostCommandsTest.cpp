/*
 * Runs the five host commands against a recording host and compares the calls they make with the
 * chains they should make. One table holds each command with its expected steps and drives three
 * of the tests: the plain run, the run without a started host and the run with a fault at each
 * step. The others look at one command each, for its arguments, its error message or the
 * references it keeps. The fixture gives each test a new application object and checks at the end
 * that no object or BSTR is left.
 */
#include "HostCommands.h"

#include "OleCounts.h"
#include "OleErrors.h"
#include "RecordingHost.h"
#include "SystemText.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using testhost::Failure;
using testhost::HostCall;

// One expected call. With resultTaken false the command must pass no place for a result, which the
// host logs as resultNull.
struct Step {
    const char* object;
    const char* member;
    WORD flags;
    bool resultTaken;
};

// The steps stand in call order, and their number is also the number of calls the command may
// make.
struct Command {
    const char* name;
    std::function<void(const Variant&)> run;
    std::vector<Step> steps;
};

// In each chain only the last step leaves its result untaken, because every earlier result is the
// object the next step is called on.
const std::vector<Command>& Commands() {
    static const std::vector<Command> commands = {
        {"ShowHost", [](const Variant& app) { ShowHost(app, true); }, {{"Application", "Visible", 4, false}}},
        {"QuitHost", [](const Variant& app) { QuitHost(app); }, {{"Application", "Quit", 1, false}}},
        {"AddPresentation",
         [](const Variant& app) { AddPresentation(app); },
         {{"Application", "Presentations", 3, true}, {"Presentations", "Add", 1, false}}},
        {"CloseActivePresentation",
         [](const Variant& app) { CloseActivePresentation(app); },
         {{"Application", "ActivePresentation", 3, true}, {"Presentation", "Close", 1, false}}},
        {"AddSlide",
         [](const Variant& app) { AddSlide(app); },
         {{"Application", "ActivePresentation", 3, true},
          {"Presentation", "Slides", 3, true},
          {"Slides", "Add", 1, false}}},
    };
    return commands;
}

class HostCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Counted before the application is made, so TearDown also notices strings left over from
        // making it.
        bstrsBefore_ = ole::LiveBstrCount();
        app_ = host_.NewApp();
        // The log names objects by id, so this is what a test compares with to tell that a call
        // went to the application.
        appId_ = host_.IdOf(app_.Get().pdispVal);
    }
    void TearDown() override {
        app_.Clear();
        EXPECT_EQ(host_.LiveObjects(), 0u);
        EXPECT_EQ(ole::LiveBstrCount(), bstrsBefore_);
    }
    // Only the application is left, with the program's one reference.
    void ExpectOnlyTheApp() {
        // A count of one shows two things: the temporaries of the chain are released, and the
        // command kept no extra reference to the application.
        EXPECT_EQ(host_.LiveObjects(), 1u);
        EXPECT_EQ(host_.RefCount(appId_), 1u);
        EXPECT_EQ(app_.Type(), VT_DISPATCH);
    }

    // Declared before app_ and so destroyed after it: the reference in app_ goes while the host
    // still exists.
    testhost::RecordingHost host_;
    Variant app_;
    int appId_ = 0;
    std::size_t bstrsBefore_ = 0;
};

TEST_F(HostCommandsTest, EachCommandMakesItsChainOnTheObjectsItWasGiven) {
    for (const Command& command : Commands()) {
        SCOPED_TRACE(command.name);
        host_.ClearLog();
        command.run(app_);
        const auto invokes = host_.Invokes();
        // This has to stop the test, since the loop below uses the index of each call to read
        // command.steps.
        ASSERT_EQ(invokes.size(), command.steps.size());
        int previousResult = appId_;
        for (std::size_t i = 0; i < invokes.size(); ++i) {
            SCOPED_TRACE(command.steps[i].member);
            EXPECT_EQ(invokes[i].object, command.steps[i].object);
            EXPECT_EQ(invokes[i].member, command.steps[i].member);
            EXPECT_EQ(invokes[i].flags, command.steps[i].flags);
            EXPECT_EQ(invokes[i].resultNull, !command.steps[i].resultTaken);
            // Each step calls the object that the step before answered.
            EXPECT_EQ(invokes[i].objectId, previousResult);
            // For AddSlide the expected targets are the application, then the presentation it
            // answered, then the slides that one answered. A command that called the right member
            // on another object would fail here.
            previousResult = invokes[i].resultId;
        }
        ExpectOnlyTheApp();
    }
}

TEST_F(HostCommandsTest, EveryCommandBeforeAStartFailsWithInvalidVariantOperation) {
    // An empty Variant stands for a host not yet started.
    const Variant notStarted;
    for (const Command& command : Commands()) {
        SCOPED_TRACE(command.name);
        try {
            command.run(notStarted);
            ADD_FAILURE() << "no failure raised";
        } catch (const EVariantInvalidOpError& failure) {
            EXPECT_EQ(failure.Message(), "Invalid variant operation");
        }
    }
    // The refusal must come before any call, even though the fixture's application is alive.
    EXPECT_TRUE(host_.Calls().empty());
}

TEST_F(HostCommandsTest, FailureAtEachStepEndsTheCommandAndReleasesItsTemporaries) {
    const Failure failures[] = {
        Failure::UnknownName(),
        Failure::Exception("The host refused.", E_FAIL),
        Failure::InvokeCode(RPC_E_DISCONNECTED),
    };
    for (const Command& command : Commands()) {
        // Steps count from 1, as FailCall does. Each of the three failures is tried at each step,
        // so AddSlide alone goes through nine rounds.
        for (std::size_t step = 1; step <= command.steps.size(); ++step) {
            for (const Failure& failure : failures) {
                SCOPED_TRACE(std::string(command.name) + ", step " + std::to_string(step) + ", failure kind " +
                             std::to_string(static_cast<int>(failure.kind)));
                host_.ClearLog();
                // Each round starts without the fault of the round before, so the step that fails
                // is the one set next.
                host_.ClearFailures();
                host_.FailCall(static_cast<int>(step), failure);
                // This accepts classes derived from EOleError too, so it covers all three kinds
                // without telling them apart.
                EXPECT_THROW(command.run(app_), EOleError);
                // Steps after the failing one never reach the host.
                const std::size_t invoked = failure.AtLookup() ? step - 1 : step;
                // Each step looks its name up before it invokes. At step 2 an unknown name leaves
                // two lookups and one invoke, the other kinds two of each.
                EXPECT_EQ(host_.Invokes().size(), invoked);
                EXPECT_EQ(host_.Lookups().size(), step);
                ExpectOnlyTheApp();
            }
        }
    }
}

TEST_F(HostCommandsTest, HostExceptionShowsTheHostsOwnDescription) {
    // The third invoke is Add on the slides. The description ends in a full stop and a line break,
    // and the message must have lost both.
    host_.FailInvoke(3, Failure::Exception("Slides cannot be added in this view.\r\n", E_FAIL));
    try {
        AddSlide(app_);
        FAIL() << "no failure raised";
    } catch (const EOleException& failure) {
        EXPECT_EQ(failure.Message(), "Slides cannot be added in this view");
    }
    ExpectOnlyTheApp();
}

TEST_F(HostCommandsTest, ResultThatIsNotAnObjectEndsTheChainAtTheNextStep) {
    // The first call itself succeeds but answers a number. The error comes when Slides is to be
    // called on it, so ActivePresentation stays the only member invoked.
    host_.FailInvoke(1, Failure::ResultInt(0));
    EXPECT_THROW(AddSlide(app_), EVariantInvalidOpError);
    EXPECT_EQ(host_.InvokedMembers(), std::vector<std::string>{"ActivePresentation"});
    ExpectOnlyTheApp();
}

TEST_F(HostCommandsTest, ShowHostSendsTheCheckBoxState) {
    // Going back to true shows that the value sent follows the argument and not the call before.
    for (const bool checked : {true, false, true}) {
        host_.ClearLog();
        ShowHost(app_, checked);
        const auto invokes = host_.Invokes();
        ASSERT_EQ(invokes.size(), 1u);
        ASSERT_EQ(invokes[0].args.size(), 1u);
        EXPECT_EQ(invokes[0].args[0].vt, VT_BOOL);
        EXPECT_EQ(invokes[0].args[0].boolValue, checked ? VARIANT_TRUE : VARIANT_FALSE);
        // Automation requires a property put to name its new value with this id.
        EXPECT_EQ(invokes[0].namedArgs, std::vector<DISPID>{DISPID_PROPERTYPUT});
    }
}

TEST_F(HostCommandsTest, AddSlidePassesOneAndTwoReversedOnEveryClick) {
    for (int click = 0; click < 2; ++click) {
        host_.ClearLog();
        AddSlide(app_);
        const auto invokes = host_.Invokes();
        ASSERT_EQ(invokes.size(), 3u);
        const HostCall& add = invokes[2];
        EXPECT_EQ(add.cArgs, 2u);
        EXPECT_EQ(add.cNamedArgs, 0u);
        ASSERT_EQ(add.args.size(), 2u);
        // Automation stores positional arguments last first, so Add(1, 2) arrives with 2 at index
        // 0 and 1 at index 1.
        EXPECT_EQ(add.args[0].vt, VT_I4);
        EXPECT_EQ(add.args[0].intValue, 2);
        EXPECT_EQ(add.args[1].vt, VT_I4);
        EXPECT_EQ(add.args[1].intValue, 1);
        // Each click asks afresh for the active presentation.
        EXPECT_EQ(invokes[0].objectId, appId_);
    }
}

TEST_F(HostCommandsTest, AddPresentationKeepsNoReferenceToTheNewPresentation) {
    // Taken after SetUp, so the application is already in it and the one object more is the
    // collection.
    const std::size_t createdBefore = host_.CreatedObjects();
    AddPresentation(app_);
    // Only the Presentations collection was handed out; Add's result was not asked for.
    EXPECT_EQ(host_.CreatedObjects(), createdBefore + 1);
    EXPECT_TRUE(host_.Invokes().back().resultNull);
}

TEST_F(HostCommandsTest, QuitKeepsTheReferenceAndLaterCallsGoThere) {
    QuitHost(app_);
    EXPECT_EQ(host_.IdOf(app_.Get().pdispVal), appId_);
    // The fault is tied to a member name, not to a call number, and stands for the server having
    // gone after Quit.
    host_.FailMember("Presentations", Failure::InvokeCode(HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE)));
    try {
        AddPresentation(app_);
        FAIL() << "no failure raised";
    } catch (const EOleSysError& failure) {
        EXPECT_EQ(failure.Message(),
                  SystemText(HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE), "The RPC server is unavailable"));
    }
    // The failed call still went to the same application object: QuitHost neither clears nor
    // replaces the reference.
    EXPECT_EQ(host_.Invokes().back().objectId, appId_);
    ExpectOnlyTheApp();
}

}  // namespace
