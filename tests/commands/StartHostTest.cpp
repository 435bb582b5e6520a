/*
 * Checks how StartHost creates the host and what it leaves in the caller's Variant when it
 * succeeds or fails. A RecordingHost counts live objects and references, while a
 * RegisteredHostClass puts it behind the ProgID, logs creations and can be told to fail them. The
 * tests start the host and compare the object in app_ with those records; after a failure app_
 * must keep what it held. The fixture opens the apartment first and closes it last, and the last
 * test does without one to show that StartHost then fails.
 */
#include "commands/HostCommands.h"
#include "platform/ole/ComApartment.h"

#include "automation/OleErrors.h"
#include "tests/support/RecordingHost.h"
#include "tests/support/SystemText.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using testhost::RegisteredHostClass;

class StartHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        apartment_.emplace();
        ASSERT_TRUE(SUCCEEDED(apartment_->Result()));
    }
    // Both holders let go before the live objects are counted, so one that remains was leaked. The
    // apartment closes last because releasing COM objects needs it open.
    void TearDown() override {
        app_.Clear();
        registered_.reset();
        EXPECT_EQ(host_.LiveObjects(), 0u);
        apartment_.reset();
    }
    void Register(DWORD contexts = CLSCTX_INPROC_SERVER) { registered_.emplace(host_, contexts); }

    // Starts, expecting a failure with that code and message, and shows that
    // powerPointApp did not change.
    void ExpectStartFails(HRESULT code, const char* message) {
        const VARTYPE type = app_.Type();
        // Kept without a reference of its own and only compared, so it does not alter the
        // reference counts that tests check afterwards.
        IDispatch* const before = type == VT_DISPATCH ? app_.Get().pdispVal : nullptr;
        EXPECT_TRUE(testhost::Throws<EOleSysError>([&] { StartHost(app_); },
                                                   [&](const EOleSysError& failure) {
                                                       EXPECT_EQ(failure.ErrorCode(), code);
                                                       EXPECT_EQ(failure.Message(), SystemText(code, message));
                                                   }));
        EXPECT_EQ(app_.Type(), type);
        if (type == VT_DISPATCH) {
            EXPECT_EQ(app_.Get().pdispVal, before);
        }
    }

    std::optional<ComApartment> apartment_;
    testhost::RecordingHost host_;
    std::optional<RegisteredHostClass> registered_;
    Variant app_;
};

TEST_F(StartHostTest, StoresTheOnlyReferenceAskedForAsIDispatch) {
    Register();
    StartHost(app_);
    ASSERT_EQ(app_.Type(), VT_DISPATCH);
    ASSERT_EQ(registered_->Creations().size(), 1u);
    EXPECT_TRUE(IsEqualIID(registered_->Creations()[0].riid, IID_IDispatch));
    const int id = host_.IdOf(app_.Get().pdispVal);
    EXPECT_EQ(id, registered_->Creations()[0].objectId);
    // One reference means that whatever StartHost used on the way has been released and app_ alone
    // keeps the object.
    EXPECT_EQ(host_.RefCount(id), 1u);
    EXPECT_EQ(host_.LiveObjects(), 1u);
    EXPECT_TRUE(host_.Calls().empty()) << "starting calls nothing on the host";
}

TEST_F(StartHostTest, AsksForInProcessOrLocalServers) {
    struct Case {
        DWORD served;
        bool starts;
    };
    const Case cases[] = {
        {CLSCTX_INPROC_SERVER, true},
        {CLSCTX_LOCAL_SERVER, true},
    // A class of our layer's registry serves the contexts it was registered
    // for. On Windows the test's class is a class object of this process,
    // which Wine 8 hands out whatever context it was registered with.
#ifndef _WIN32
        {CLSCTX_INPROC_HANDLER, false},
        {CLSCTX_REMOTE_SERVER, false},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.served);
        // Each round starts without a class and with an empty app_, so a VT_DISPATCH afterwards
        // can only come from this round's start.
        registered_.reset();
        app_.Clear();
        Register(c.served);
        if (c.starts) {
            StartHost(app_);
            EXPECT_EQ(app_.Type(), VT_DISPATCH);
        } else {
            // The ProgID still resolves here, so the error is about the class, not
            // CO_E_CLASSSTRING as with no registration.
            ExpectStartFails(REGDB_E_CLASSNOTREG, "Class not registered");
            EXPECT_TRUE(registered_->Creations().empty());
        }
    }
}

TEST_F(StartHostTest, SecondStartReleasesTheFirstOnlyOnceTheNewOneIsHeld) {
    Register();
    StartHost(app_);
    const int first = host_.IdOf(app_.Get().pdispVal);
    StartHost(app_);
    ASSERT_EQ(registered_->Creations().size(), 2u);
    EXPECT_EQ(registered_->Creations()[1].liveBefore, 1u) << "the first was still held when the second was made";
    const int second = host_.IdOf(app_.Get().pdispVal);
    EXPECT_NE(second, first);
    EXPECT_EQ(host_.RefCount(first), 0u);
    EXPECT_EQ(host_.RefCount(second), 1u);
    EXPECT_EQ(host_.LiveObjects(), 1u);
}

TEST_F(StartHostTest, NoClassUnderTheProgIdLeavesTheHeldReference) {
    ExpectStartFails(CO_E_CLASSSTRING, "Invalid class string");
    EXPECT_TRUE(app_.IsEmpty());

    Register();
    StartHost(app_);
    // Removing the class does not end the object already made: app_ keeps it alive, and the failed
    // start must not release it.
    registered_.reset();
    ExpectStartFails(CO_E_CLASSSTRING, "Invalid class string");
    EXPECT_EQ(host_.LiveObjects(), 1u);
}

TEST_F(StartHostTest, CreationFailuresLeaveTheHeldReference) {
    Register();
    StartHost(app_);
    const int held = host_.IdOf(app_.Get().pdispVal);
    struct Case {
        HRESULT code;
        const char* message;
    };
    const Case cases[] = {
        {E_NOINTERFACE, "No such interface supported"},
        {REGDB_E_CLASSNOTREG, "Class not registered"},
        {E_OUTOFMEMORY, "Not enough memory resources are available to complete this operation"},
        {static_cast<HRESULT>(0x80040203), "OLE error 80040203"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Set only after the first start succeeded, so there is a held object that a failing start
        // could wrongly drop.
        registered_->FailCreation(c.code);
        ExpectStartFails(c.code, c.message);
        EXPECT_EQ(host_.RefCount(held), 1u);
        EXPECT_EQ(host_.LiveObjects(), 1u);
    }
}

TEST_F(StartHostTest, SuccessWithoutAnObjectLeavesTheHeldReference) {
    Register();
    StartHost(app_);
    const int held = host_.IdOf(app_.Get().pdispVal);
    registered_->FailCreation(S_FALSE);  // a success code, and no object
    // SUCCEEDED(S_FALSE) is true, so a check of the code alone would let a null pointer through;
    // the start is expected to fail with E_NOINTERFACE instead.
    ExpectStartFails(E_NOINTERFACE, "No such interface supported");
    EXPECT_EQ(host_.RefCount(held), 1u);
}

// A plain TEST, as the fixture would open an apartment. The class is registered, so a missing
// ProgID cannot be what makes the start fail.
TEST(StartHostUninitialised, FailsBeforeCoInitialize) {
    testhost::RecordingHost host;
    {
        // The inner scope ends the registration and app before the final count of live objects.
        RegisteredHostClass registered(host);
        Variant app;
        ASSERT_TRUE(testhost::Throws<EOleSysError>(
            [&] { StartHost(app); },
            [](const EOleSysError& failure) {
                EXPECT_EQ(failure.ErrorCode(), CO_E_NOTINITIALIZED);
                EXPECT_EQ(failure.Message(), SystemText(CO_E_NOTINITIALIZED, "CoInitialize has not been called"));
            }));
        EXPECT_TRUE(app.IsEmpty());
        EXPECT_TRUE(registered.Creations().empty());
    }
    EXPECT_EQ(host.LiveObjects(), 0u);
}

}  // namespace
