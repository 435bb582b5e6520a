// The recording host is the other tests' witness; these cases show that it
// answers, fails and counts as its header says.
#include "automation/LateBoundCall.h"
#include "automation/OleErrors.h"
#include "commands/HostCommands.h"
#include "platform/ole/ComApartment.h"
#include "platform/ole/OleOwners.h"
#include "platform/ole/TextConversion.h"
#include "tests/support/RecordingHost.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testhost::Failure;
using testhost::RecordingHost;

// Asks for one name's id as a late-bound caller would, returning the id and leaving the result
// code in hr. GetIDsOfNames wants a pointer to writable text, which the literal cannot give, hence
// the OleString.
DISPID Lookup(IDispatch* object, const OLECHAR* name, HRESULT* hr) {
    OleString text(name);
    LPOLESTR names[1] = {text.data()};
    // A value no test expects, so DISPID_UNKNOWN after a failed lookup must have been written by
    // the object.
    DISPID id = 12345;
    *hr = object->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
    return id;
}

TEST(RecordingHost, LooksNamesUpWithoutRegardToCase) {
    RecordingHost host;
    ComRef<IDispatch> app(host.NewAppDispatch());
    HRESULT hr = E_FAIL;
    const DISPID lower = Lookup(app.Get(), OLESTR("presentations"), &hr);
    EXPECT_EQ(hr, S_OK);
    EXPECT_EQ(Lookup(app.Get(), OLESTR("PRESENTATIONS"), &hr), lower);
    EXPECT_EQ(Lookup(app.Get(), OLESTR("Slides"), &hr), DISPID_UNKNOWN);
    EXPECT_EQ(hr, DISP_E_UNKNOWNNAME);
    // The failed lookup is logged as well, and each name is kept in the caller's spelling.
    EXPECT_EQ(host.Lookups().size(), 3u);
    EXPECT_EQ(host.Lookups()[1].member, "PRESENTATIONS");
    // The reference has to go first, or the object would still count as live.
    app.Reset();
    EXPECT_EQ(host.LiveObjects(), 0u);
}

TEST(RecordingHost, CountsReferencesExactly) {
    RecordingHost host;
    IDispatch* app = host.NewAppDispatch();
    // The id is taken while the object lives. Counts are asked for by id further down, after the
    // last Release has left the pointer unusable.
    const int id = host.IdOf(app);
    EXPECT_EQ(host.RefCount(id), 1u);
    void* unknown = nullptr;
    ASSERT_EQ(app->QueryInterface(IID_IUnknown, &unknown), S_OK);
    EXPECT_EQ(host.RefCount(id), 2u);
    // Starts as a non-null pointer to show that a refused QueryInterface sets it to null, as COM
    // requires. The refusal must not add a reference either, which the next Release shows by
    // returning 1.
    void* other = reinterpret_cast<void*>(1);
    EXPECT_EQ(app->QueryInterface(IID_ITypeInfo, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(static_cast<IUnknown*>(unknown)->Release(), 1u);
    EXPECT_EQ(app->Release(), 0u);
    EXPECT_EQ(host.RefCount(id), 0u);
    EXPECT_EQ(host.LiveObjects(), 0u);
    // Objects created stay counted after they are released, unlike live ones.
    EXPECT_EQ(host.CreatedObjects(), 1u);
}

TEST(RecordingHost, ObjectMayOutliveItsHost) {
    IDispatch* app = nullptr;
    {
        RecordingHost host;
        app = host.NewAppDispatch();
    }
    // The host is already destroyed here, so the object's last Release must work without it.
    EXPECT_EQ(app->Release(), 0u);
}

TEST(RecordingHost, ScriptedMembersAnswerTheirResults) {
    RecordingHost host;
    host.Node("Slides").AddIntMember("Count", 4);
    // Taking a member away makes a later call to it fail, here as an EOleError from Call.
    host.Node("Presentation").RemoveMember("Close");
    Variant app = host.NewApp();
    Variant slides = Get(Get(app, "ActivePresentation"), "Slides");
    const Variant count = Get(slides, "Count");
    EXPECT_EQ(count.Type(), VT_I4);
    EXPECT_EQ(count.Get().lVal, 4);
    EXPECT_THROW(Call(Get(app, "ActivePresentation"), "Close"), EOleError);
    // Both variants hold references to host objects, and the count of live objects reaches zero
    // only once they are cleared.
    slides.Clear();
    app.Clear();
    EXPECT_EQ(host.LiveObjects(), 0u);
}

TEST(RecordingHost, MemberFailureAppliesToEveryCallOfThatMember) {
    RecordingHost host;
    // A failure set by member name lasts until ClearFailures and leaves other members working, so
    // both quits fail while ShowHost succeeds.
    host.FailMember("quit", Failure::InvokeCode(RPC_E_DISCONNECTED));
    Variant app = host.NewApp();
    EXPECT_THROW(QuitHost(app), EOleSysError);
    EXPECT_THROW(QuitHost(app), EOleSysError);
    EXPECT_NO_THROW(ShowHost(app, true));
    host.ClearFailures();
    EXPECT_NO_THROW(QuitHost(app));
}

TEST(RecordingHost, CountingOfFailuresRestartsWithTheLog) {
    RecordingHost host;
    Variant app = host.NewApp();
    QuitHost(app);
    host.ClearLog();
    // Call numbers start at 1 and count from the last ClearLog. The quit before it no longer
    // counts, so the next one is call 1 and fails, and the one after succeeds. The failed call is
    // still logged, which makes two.
    host.FailInvoke(1, Failure::InvokeCode(E_FAIL));
    EXPECT_THROW(QuitHost(app), EOleSysError);
    EXPECT_NO_THROW(QuitHost(app));
    EXPECT_EQ(host.Invokes().size(), 2u);
}

TEST(RecordingHost, LogsAReferenceArgumentWithoutFollowingIt) {
    RecordingHost host;
    const ComRef<IDispatch> app(host.NewAppDispatch());
    HRESULT hr = E_FAIL;
    const DISPID visible = Lookup(app.Get(), OLESTR("Visible"), &hr);
    LONG target = 5;
    VARIANT arg;
    VariantInit(&arg);
    V_VT(&arg) = VT_I4 | VT_BYREF;
    arg.plVal = &target;
    // A property put must pass its new value as an argument named DISPID_PROPERTYPUT, hence one
    // argument and one named id in params.
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params{&arg, &named, 1, 1};
    UINT argErr = 0;
    EXPECT_EQ(app->Invoke(visible, IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr, &argErr), S_OK);
    const auto call = host.Invokes().at(0);
    EXPECT_EQ(call.args.at(0).vt, VT_I4 | VT_BYREF);
    // The log holds the address itself and not the 5 stored there, so it stays comparable whatever
    // happens to the target.
    EXPECT_EQ(call.args.at(0).byref, &target);
    EXPECT_TRUE(call.excepInfoNull);
    EXPECT_FALSE(call.argErrNull);
    EXPECT_TRUE(call.resultNull);
}

TEST(RecordingHost, RegisteredClassServesItsProgId) {
    // COM must be initialised on this thread before a class can be registered, looked up or
    // created.
    ComApartment apartment;
    ASSERT_TRUE(SUCCEEDED(apartment.Result()));
    RecordingHost host;
    {
        // The registration lasts as long as this scope. The object is declared after it and so is
        // released before the registration ends.
        testhost::RegisteredHostClass registered(host, CLSCTX_LOCAL_SERVER, OLESTR("Test.Recording"));
        CLSID clsid{};
        ASSERT_EQ(CLSIDFromProgID(OLESTR("test.recording"), &clsid), S_OK);
        EXPECT_TRUE(IsEqualCLSID(clsid, testhost::RegisteredHostClass::kClsid));
        ComRef<IUnknown> object;
        EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown, object.PutVoid()), S_OK);
        ASSERT_TRUE(object);
        EXPECT_TRUE(IsEqualIID(registered.Creations().at(0).riid, IID_IUnknown));
    }
    CLSID clsid{};
    // With the registration gone, the same ProgID is no longer known.
    EXPECT_EQ(CLSIDFromProgID(OLESTR("Test.Recording"), &clsid), CO_E_CLASSSTRING);
    EXPECT_EQ(host.LiveObjects(), 0u);
    apartment.Close();
}

}  // namespace

namespace {

// The shared assertion for failures: it passes only for the kind and the message asked for.
TEST(ThrowsAssertion, PassesOnlyForTheKindAndTheMessageAskedFor) {
    const auto raise = [] { throw EOleSysError("Unspecified error", E_FAIL); };
    EXPECT_TRUE(testhost::ThrowsWithMessage<EOleSysError>(raise, "Unspecified error"));
    EXPECT_TRUE(testhost::ThrowsWithMessage<Exception>(raise, "Unspecified error"));  // a base kind catches it
    // Messages are compared whole, so one extra full stop is enough to fail. Throwing nothing
    // fails too, as the next line shows.
    EXPECT_FALSE(testhost::ThrowsWithMessage<EOleSysError>(raise, "Unspecified error."));
    EXPECT_FALSE(testhost::ThrowsWithMessage<EOleSysError>([] {}, "Unspecified error"));
    // A failure of another kind fails the assertion, with what was thrown; it does not escape.
    const testing::AssertionResult otherKind = testhost::ThrowsWithMessage<EOleException>(raise, "Unspecified error");
    EXPECT_FALSE(otherKind);
    EXPECT_NE(std::string(otherKind.message()).find("\"Unspecified error\""), std::string::npos) << otherKind.message();
    EXPECT_FALSE(testhost::Throws<EOleError>([] { throw 7; }, [](const EOleError&) {}));
    // Starts as S_OK, so finding E_FAIL afterwards proves that the check ran and read the thrown
    // object.
    HRESULT seen = S_OK;
    EXPECT_TRUE(testhost::Throws<EOleError>(raise, [&](const EOleError& e) {
        seen = dynamic_cast<const EOleSysError&>(e).ErrorCode();  // the failure as thrown, not a copy of its base
    }));
    EXPECT_EQ(seen, E_FAIL);
}

}  // namespace
