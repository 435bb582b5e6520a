#include "commands/HostCommands.h"

#include "automation/OleErrors.h"
#include "tests/support/CommandChains.h"
#include "tests/support/LeakGuard.h"
#include "tests/support/RecordingHost.h"
#include "tests/support/SystemText.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using testhost::Failure;
using testhost::HostCall;

struct Command {
    const char* name;  // its chain in CommandChains.h
    std::function<void(const Variant&)> run;
};

// The function-local static is built on first use and then shared by the tests that loop over it.
// Each lambda gives its command the same one-argument form; ShowHost is therefore fixed to true
// here.
const std::vector<Command>& Commands() {
    static const std::vector<Command> commands = {
        {"ShowHost", [](const Variant& app) { ShowHost(app, true); }},
        {"QuitHost", [](const Variant& app) { QuitHost(app); }},
        {"AddPresentation", [](const Variant& app) { AddPresentation(app); }},
        {"CloseActivePresentation", [](const Variant& app) { CloseActivePresentation(app); }},
        {"AddSlide", [](const Variant& app) { AddSlide(app); }},
    };
    return commands;
}

class HostCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Restarted before the application is made, so that the application's own allocations fall
        // inside the guarded span.
        leaks_.Restart();
        app_ = host_.NewApp();
        appId_ = host_.IdOf(app_.Get().pdispVal);
    }
    void TearDown() override {
        app_.Clear();
        EXPECT_EQ(host_.LiveObjects(), 0u);
        leaks_.ExpectNoneLeft();
    }
    // Only the application is left, with the program's one reference.
    void ExpectOnlyTheApp() {
        EXPECT_EQ(host_.LiveObjects(), 1u);
        EXPECT_EQ(host_.RefCount(appId_), 1u);
        // The command must also leave the caller's variant holding an object, not empty or
        // overwritten.
        EXPECT_EQ(app_.Type(), VT_DISPATCH);
    }

    testhost::RecordingHost host_;
    Variant app_;
    int appId_ = 0;
    testhost::LeakGuard leaks_;
};

TEST_F(HostCommandsTest, EachCommandMakesItsChainOnTheObjectsItWasGiven) {
    // All commands share one application, and QuitHost runs second, so the three after it also
    // show that quitting leaves the reference usable. Clearing the log each round keeps one
    // command's calls out of the next one's chain.
    for (const Command& command : Commands()) {
        SCOPED_TRACE(command.name);
        host_.ClearLog();
        command.run(app_);
        testhost::ExpectChain(host_.Invokes(), command.name, appId_);
        ExpectOnlyTheApp();
    }
}

TEST_F(HostCommandsTest, EveryCommandBeforeAStartFailsWithInvalidVariantOperation) {
    const Variant notStarted;
    for (const Command& command : Commands()) {
        SCOPED_TRACE(command.name);
        EXPECT_TRUE(testhost::ThrowsWithMessage<EVariantInvalidOpError>([&] { command.run(notStarted); },
                                                                        "Invalid variant operation"));
    }
    // The error has to arise before the host is reached at all.
    EXPECT_TRUE(host_.Calls().empty());
}

TEST_F(HostCommandsTest, HostExceptionShowsTheHostsOwnDescription) {
    // The third invoke of AddSlide is the Add call itself. The expected message lacks the final
    // full stop and line break of the description, so both must have been trimmed.
    host_.FailInvoke(3, Failure::Exception("Slides cannot be added in this view.\r\n", E_FAIL));
    ASSERT_TRUE(
        testhost::ThrowsWithMessage<EOleException>([&] { AddSlide(app_); }, "Slides cannot be added in this view"));
    ExpectOnlyTheApp();
}

TEST_F(HostCommandsTest, ResultThatIsNotAnObjectEndsTheChainAtTheNextStep) {
    // The first call succeeds but yields an integer, so it is the second step that fails, having
    // no object to call. Only the first member is therefore logged.
    host_.FailInvoke(1, Failure::ResultInt(0));
    EXPECT_THROW(AddSlide(app_), EVariantInvalidOpError);
    EXPECT_EQ(host_.InvokedMembers(), std::vector<std::string>{"ActivePresentation"});
    ExpectOnlyTheApp();
}

TEST_F(HostCommandsTest, ShowHostSendsTheCheckBoxState) {
    // Going back to true after false would reveal a state that was sent once and then remembered.
    for (const bool checked : {true, false, true}) {
        host_.ClearLog();
        ShowHost(app_, checked);
        const auto invokes = host_.Invokes();
        ASSERT_EQ(invokes.size(), 1u);
        ASSERT_EQ(invokes[0].args.size(), 1u);
        EXPECT_EQ(invokes[0].args[0].vt, VT_BOOL);
        // VARIANT_TRUE is -1, not 1, so a plain C++ bool stored as a number would not match.
        EXPECT_EQ(invokes[0].args[0].boolValue, checked ? VARIANT_TRUE : VARIANT_FALSE);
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
        // Automation passes positional arguments last first: Add(1, 2) arrives with 2 in args[0]
        // and 1 in args[1].
        EXPECT_EQ(add.args[0].vt, VT_I4);
        EXPECT_EQ(add.args[0].intValue, 2);
        EXPECT_EQ(add.args[1].vt, VT_I4);
        EXPECT_EQ(add.args[1].intValue, 1);
        // Each click asks afresh for the active presentation.
        EXPECT_EQ(invokes[0].objectId, appId_);
    }
}

TEST_F(HostCommandsTest, AddPresentationKeepsNoReferenceToTheNewPresentation) {
    // SetUp has already created the application, so only the difference counts.
    const std::size_t createdBefore = host_.CreatedObjects();
    AddPresentation(app_);
    // Only the Presentations collection was handed out; Add's result was not asked for.
    EXPECT_EQ(host_.CreatedObjects(), createdBefore + 1);
    EXPECT_TRUE(host_.Invokes().back().resultNull);
}

TEST_F(HostCommandsTest, QuitKeepsTheReferenceAndLaterCallsGoThere) {
    QuitHost(app_);
    EXPECT_EQ(host_.IdOf(app_.Get().pdispVal), appId_);
    // Makes the application answer as a server that has gone away, at the first call
    // AddPresentation makes.
    host_.FailMember("Presentations", Failure::InvokeCode(HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE)));
    ASSERT_TRUE(testhost::ThrowsWithMessage<EOleSysError>(
        [&] { AddPresentation(app_); },
        SystemText(HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE), "The RPC server is unavailable")));
    // The failed call is logged too, and shows that the old reference was still the one used.
    EXPECT_EQ(host_.Invokes().back().objectId, appId_);
    ExpectOnlyTheApp();
}

}  // namespace
