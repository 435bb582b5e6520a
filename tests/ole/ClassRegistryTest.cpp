/*
 * Exercises the class table behind platform::ole from both sides: classes go in through
 * RegisterClass or ScopedClassRegistration and are read back through CLSIDFromProgID, name to
 * CLSID, and CoCreateInstance, CLSID to object. The table is shared by the whole process, so what
 * one test leaves in it the next would see. The fixture therefore registers kLocalClsid before a
 * test and removes it and kOtherClsid after it; a test that uses a further id removes it itself or
 * holds it in a scoped registration. One more class goes in during static initialization and stays
 * for the run.
 */
#include "platform/ole/OleOwners.h"
#include "tests/ole/TestObjects.h"

#include <atomic>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using oletest::CountedObject;

// The ids differ in their second field and in their last byte, so an answer for the wrong class
// shows up in IsEqualCLSID.
constexpr CLSID kStaticClsid = {0x5A1DE000, 0x0001, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x01}};
// The class that the fixture has in place when a test body starts.
constexpr CLSID kLocalClsid = {0x5A1DE000, 0x0002, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x02}};
// The spare id: a test may leave it registered, because TearDown removes it.
constexpr CLSID kOtherClsid = {0x5A1DE000, 0x0003, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x03}};
// No test passes this one to RegisterClass, so looking it up has to fail.
constexpr CLSID kUnregisteredClsid = {0x5A1DE000, 0x00FF, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0xFF}};

// Registers itself while the program starts, from another translation unit
// than the registry's.
const bool registeredAtStartUp = [] {
    // This runs as a dynamic initializer, and the order of those between translation units is
    // unspecified. The registry has to accept a class even when the globals of its own unit have
    // not been initialized yet.
    platform::ole::RegisterClass(
        {u"SlideRemote.StaticTest", kStaticClsid, CLSCTX_INPROC_SERVER, &CountedObject::Create});
    return true;
}();

// With a class of a local server registered for each test.
class ClassRegistryTest : public oletest::ComOpenTest {
protected:
    // Registering anew for each test undoes whatever the test before it did to kLocalClsid, be it
    // a removal or a replacement.
    void SetUp() override {
        ComOpenTest::SetUp();
        platform::ole::RegisterClass(
            {u"SlideRemote.LocalTest", kLocalClsid, CLSCTX_LOCAL_SERVER, &CountedObject::Create});
    }
    // Both ids are removed whether or not the test still has them registered, and before the base
    // fixture closes down, the reverse of SetUp.
    void TearDown() override {
        platform::ole::UnregisterClass(kLocalClsid);
        platform::ole::UnregisterClass(kOtherClsid);
        ComOpenTest::TearDown();
    }
};

TEST_F(ClassRegistryTest, ProgIdIsFoundWithoutRegardToAsciiCase) {
    // The flag is zero-initialized to false until the lambda has run, so this tells a missed
    // registration from a lookup that goes wrong.
    ASSERT_TRUE(registeredAtStartUp);
    const char16_t* spellings[] = {u"SlideRemote.StaticTest", u"slideremote.statictest", u"SLIDEREMOTE.STATICTEST"};
    for (const char16_t* progId : spellings) {
        // A new value in each round, so that the answer for one spelling cannot pass for the
        // answer to the next.
        CLSID clsid{};
        EXPECT_EQ(CLSIDFromProgID(progId, &clsid), S_OK);
        EXPECT_TRUE(IsEqualCLSID(clsid, kStaticClsid));
    }
}

TEST_F(ClassRegistryTest, ProgIdLookupFailures) {
    // Preset to a recognizable id, to show below that the failed lookups write nothing to it.
    CLSID clsid = kOtherClsid;
    EXPECT_EQ(CLSIDFromProgID(u"SlideRemote.Missing", &clsid), CO_E_CLASSSTRING);
    EXPECT_EQ(CLSIDFromProgID(u"", &clsid), CO_E_CLASSSTRING);
    // One character short and one too many: a name has to match over its full length, not as a
    // prefix.
    EXPECT_EQ(CLSIDFromProgID(u"SlideRemote.StaticTes", &clsid), CO_E_CLASSSTRING);
    EXPECT_EQ(CLSIDFromProgID(u"SlideRemote.StaticTestX", &clsid), CO_E_CLASSSTRING);
    EXPECT_TRUE(IsEqualCLSID(clsid, kOtherClsid));
    EXPECT_EQ(CLSIDFromProgID(nullptr, &clsid), E_INVALIDARG);
    EXPECT_EQ(CLSIDFromProgID(u"SlideRemote.StaticTest", nullptr), E_INVALIDARG);
}

TEST_F(ClassRegistryTest, ProgIdLookupNeedsNoCoInitialize) {
    HRESULT hr = E_FAIL;
    CLSID clsid{};
    // The new thread has made no CoInitialize call. Joining at once keeps the captured references
    // valid and makes both results visible here.
    std::thread([&] { hr = CLSIDFromProgID(u"SlideRemote.LocalTest", &clsid); }).join();
    EXPECT_EQ(hr, S_OK);
    EXPECT_TRUE(IsEqualCLSID(clsid, kLocalClsid));
}

TEST_F(ClassRegistryTest, RegistrationReplacesSameProgIdOrSameClsid) {
    // Same ProgID, another CLSID: the ProgID now names the new class.
    platform::ole::RegisterClass({u"slideremote.localtest", kOtherClsid, CLSCTX_LOCAL_SERVER, &CountedObject::Create});
    CLSID clsid{};
    // The replacement was registered in lower case, so it counts as the same ProgID under the same
    // ASCII folding that lookups use.
    ASSERT_EQ(CLSIDFromProgID(u"SlideRemote.LocalTest", &clsid), S_OK);
    EXPECT_TRUE(IsEqualCLSID(clsid, kOtherClsid));
    void* object = nullptr;
    // Taking over the ProgID removed the old class altogether: its CLSID creates nothing either,
    // although no one unregistered it.
    EXPECT_EQ(CoCreateInstance(kLocalClsid, nullptr, CLSCTX_ALL, IID_IDispatch, &object), REGDB_E_CLASSNOTREG);

    // Same CLSID, another ProgID: the old ProgID is gone.
    platform::ole::RegisterClass({u"SlideRemote.Renamed", kOtherClsid, CLSCTX_LOCAL_SERVER, &CountedObject::Create});
    // kOtherClsid now has one name, the new one. The fixture's class, which had this ProgID first,
    // does not return, since RegisterClass keeps nothing to restore.
    EXPECT_EQ(CLSIDFromProgID(u"SlideRemote.LocalTest", &clsid), CO_E_CLASSSTRING);
    EXPECT_EQ(CLSIDFromProgID(u"SlideRemote.Renamed", &clsid), S_OK);
}

constexpr CLSID kNoClass = {};

// The CLSID that ProgID names now, or kNoClass when it names none.
CLSID ClassOf(const char16_t* progId) {
    // The failure code is dropped here; tests that care which one it is call CLSIDFromProgID
    // themselves.
    CLSID clsid{};
    return CLSIDFromProgID(progId, &clsid) == S_OK ? clsid : kNoClass;
}

TEST_F(ClassRegistryTest, ScopedRegistrationReplacesWhileItLivesAndThenRestores) {
    {
        // Takes the ProgID of the fixture's class under another CLSID, so for this block the
        // fixture's class is hidden by name and by id.
        platform::ole::ScopedClassRegistration scoped(
            {u"SlideRemote.LocalTest", kOtherClsid, CLSCTX_LOCAL_SERVER, &CountedObject::Create});
        EXPECT_TRUE(IsEqualCLSID(ClassOf(u"SlideRemote.LocalTest"), kOtherClsid));
        void* object = nullptr;
        EXPECT_EQ(CoCreateInstance(kLocalClsid, nullptr, CLSCTX_ALL, IID_IDispatch, &object), REGDB_E_CLASSNOTREG);
    }
    EXPECT_TRUE(IsEqualCLSID(ClassOf(u"SlideRemote.LocalTest"), kLocalClsid));
    ComRef<IDispatch> object;
    // Creating an object shows that the factory and the context came back too, not just the name.
    ASSERT_EQ(CoCreateInstance(kLocalClsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch, object.PutVoid()), S_OK);
}

TEST_F(ClassRegistryTest, ScopedRegistrationsMayEndInAnyOrder) {
    constexpr CLSID kThird = {0x5A1DE000, 0x0004, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x04}};
    // Held in an optional so that the test picks the moment each one ends; plain locals would end
    // in reverse order of declaration.
    std::optional<platform::ole::ScopedClassRegistration> second;
    // The type is spelled out because emplace forwards its arguments and cannot deduce one from a
    // bare braced list.
    second.emplace(platform::ole::ClassRegistration{u"SlideRemote.LocalTest", kOtherClsid, CLSCTX_LOCAL_SERVER,
                                                    &CountedObject::Create});
    std::optional<platform::ole::ScopedClassRegistration> third;
    // Three classes now stand behind one ProgID: kLocalClsid, replaced by kOtherClsid, replaced by
    // kThird.
    third.emplace(platform::ole::ClassRegistration{u"SlideRemote.LocalTest", kThird, CLSCTX_LOCAL_SERVER,
                                                   &CountedObject::Create});
    EXPECT_TRUE(IsEqualCLSID(ClassOf(u"SlideRemote.LocalTest"), kThird));
    // The one in between ends first: the last one still serves, and the first
    // comes back once that one ends too.
    second.reset();
    EXPECT_TRUE(IsEqualCLSID(ClassOf(u"SlideRemote.LocalTest"), kThird));
    third.reset();
    // With the middle one already gone, ending the last skips it and goes back to kLocalClsid;
    // restoring kOtherClsid here would revive a registration whose owner has ended.
    EXPECT_TRUE(IsEqualCLSID(ClassOf(u"SlideRemote.LocalTest"), kLocalClsid));
}

TEST_F(ClassRegistryTest, AMovedRegistrationEndsOnceWithItsLastOwner) {
    // Made without a class, so that it can take one over and outlive the block below.
    platform::ole::ScopedClassRegistration kept;
    {
        platform::ole::ScopedClassRegistration made(
            {u"SlideRemote.Moved", kOtherClsid, CLSCTX_LOCAL_SERVER, &CountedObject::Create});
        // The move leaves made with nothing, so its destructor at the brace must not unregister
        // the class.
        kept = std::move(made);
    }
    EXPECT_TRUE(IsEqualCLSID(ClassOf(u"SlideRemote.Moved"), kOtherClsid));
    kept.Reset();
    // Nothing had this ProgID before, so ending the registration leaves the name without a class.
    EXPECT_TRUE(IsEqualCLSID(ClassOf(u"SlideRemote.Moved"), kNoClass));
    kept.Reset();  // holding none, it does nothing
    EXPECT_TRUE(IsEqualCLSID(ClassOf(u"SlideRemote.LocalTest"), kLocalClsid));
}

TEST_F(ClassRegistryTest, WhatAnUnregisteredScopedClassReplacedDoesNotComeBack) {
    {
        platform::ole::ScopedClassRegistration scoped(
            {u"SlideRemote.LocalTest", kOtherClsid, CLSCTX_LOCAL_SERVER, &CountedObject::Create});
        // Unregistering by CLSID ends the scoped registration early and also gives up the
        // fixture's class that it was to restore.
        platform::ole::UnregisterClass(kOtherClsid);
        EXPECT_TRUE(IsEqualCLSID(ClassOf(u"SlideRemote.LocalTest"), kNoClass));
    }
    // The owner's destructor has run by now and must not bring kLocalClsid back.
    EXPECT_TRUE(IsEqualCLSID(ClassOf(u"SlideRemote.LocalTest"), kNoClass));
}

TEST_F(ClassRegistryTest, ARegistrationForTheProcessOutlastsTheScopedOneItReplaced) {
    {
        platform::ole::ScopedClassRegistration scoped(
            {u"SlideRemote.Lasting", kOtherClsid, CLSCTX_LOCAL_SERVER, &CountedObject::Create});
        // Same ProgID and same CLSID, but another context, which is how the last call tells the
        // two registrations apart.
        platform::ole::RegisterClass(
            {u"SlideRemote.Lasting", kOtherClsid, CLSCTX_INPROC_SERVER, &CountedObject::Create});
    }
    ComRef<IDispatch> object;
    // Asking for the in-process context alone succeeds just for the later registration; the scoped
    // one served a local server.
    ASSERT_EQ(CoCreateInstance(kOtherClsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, object.PutVoid()), S_OK);
}

TEST_F(ClassRegistryTest, UnregisteredClassIsGoneForBothCalls) {
    platform::ole::UnregisterClass(kLocalClsid);
    CLSID clsid{};
    EXPECT_EQ(CLSIDFromProgID(u"SlideRemote.LocalTest", &clsid), CO_E_CLASSSTRING);
    void* object = nullptr;
    EXPECT_EQ(CoCreateInstance(kLocalClsid, nullptr, CLSCTX_ALL, IID_IDispatch, &object), REGDB_E_CLASSNOTREG);
    platform::ole::UnregisterClass(kUnregisteredClsid);  // removing what is not there is harmless
}

TEST_F(ClassRegistryTest, CreateGivesAnObjectWithOneReference) {
    void* object = nullptr;
    // The class serves a local server and the caller accepts either context: one bit in common is
    // enough.
    ASSERT_EQ(
        CoCreateInstance(kLocalClsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IDispatch, &object),
        S_OK);
    ASSERT_NE(object, nullptr);
    auto* dispatch = static_cast<IDispatch*>(object);
    // The downcast is valid because the factory registered for this class is
    // CountedObject::Create.
    EXPECT_EQ(static_cast<CountedObject*>(dispatch)->References(), 1u);
    // The count reaches zero, so the one reference handed out was the last and nothing else holds
    // the object.
    EXPECT_EQ(dispatch->Release(), 0u);
}

TEST_F(ClassRegistryTest, CreateFailures) {
    oletest::CountingUnknown outer;
    // Registering a class with an empty factory is accepted; it is creation that then answers as
    // if the class were not there. CLSCTX_ALL rules out the context as the cause.
    platform::ole::RegisterClass({u"SlideRemote.NoFactory", kOtherClsid, CLSCTX_ALL, platform::ole::ClassFactory{}});
    // Each row breaks one condition and keeps the others good, so the expected code can come from
    // that condition alone.
    struct Case {
        const char* what;
        CLSID clsid;
        IUnknown* outer;
        DWORD context;
        const IID* iid;
        HRESULT expected;
    } cases[] = {
        {"an outer object", kLocalClsid, &outer, CLSCTX_LOCAL_SERVER, &IID_IDispatch, CLASS_E_NOAGGREGATION},
        {"a class never registered", kUnregisteredClsid, nullptr, CLSCTX_ALL, &IID_IDispatch, REGDB_E_CLASSNOTREG},
        {"a context the class does not serve", kLocalClsid, nullptr, CLSCTX_INPROC_SERVER, &IID_IDispatch,
         REGDB_E_CLASSNOTREG},
        {"no context at all", kLocalClsid, nullptr, 0, &IID_IDispatch, REGDB_E_CLASSNOTREG},
        {"a class without a factory", kOtherClsid, nullptr, CLSCTX_ALL, &IID_IDispatch, REGDB_E_CLASSNOTREG},
        {"an interface the object lacks", kLocalClsid, nullptr, CLSCTX_LOCAL_SERVER, &IID_ITypeInfo, E_NOINTERFACE},
    };
    for (const Case& c : cases) {
        // A non-null start value, so that null afterwards proves the call cleared the output on
        // its way to the failure.
        void* object = reinterpret_cast<void*>(0x1);
        EXPECT_EQ(CoCreateInstance(c.clsid, c.outer, c.context, *c.iid, &object), c.expected) << c.what;
        EXPECT_EQ(object, nullptr) << c.what;
    }
    // The refused outer object was not kept: it still has the single reference it started with.
    EXPECT_EQ(outer.References(), 1u);
    // Apart from the table, because here there is no output to check.
    EXPECT_EQ(CoCreateInstance(kLocalClsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch, nullptr), E_POINTER);
}

TEST_F(ClassRegistryTest, NotInitializedComesBeforeEveryOtherCheck) {
    // Takes back the initialization made by the fixture, so the call below runs on a thread
    // without COM.
    CoUninitialize();
    oletest::CountingUnknown outer;
    void* object = reinterpret_cast<void*>(0x1);
    // The call has two more things wrong with it, an outer object and an unregistered class; the
    // code returned shows which check runs first.
    EXPECT_EQ(CoCreateInstance(kUnregisteredClsid, &outer, CLSCTX_ALL, IID_IDispatch, &object), CO_E_NOTINITIALIZED);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(CoInitialize(nullptr), S_OK);  // the fixture's TearDown balances this one
}

TEST_F(ClassRegistryTest, FactoryResultIsPassedOnAndAFailureHandsOutNothing) {
    CountedObject* leftBehind = nullptr;
    // The lambda fills a local by reference, which holds because this factory is called within
    // this test and the same CLSID is registered again below.
    platform::ole::RegisterClass({u"SlideRemote.Failing", kOtherClsid, CLSCTX_INPROC_SERVER, [&](REFIID, void** ppv) {
                                      // A careless factory: fails, yet fills the pointer.
                                      leftBehind = new CountedObject;
                                      *ppv = leftBehind;
                                      return E_OUTOFMEMORY;
                                  }});
    void* object = nullptr;
    EXPECT_EQ(CoCreateInstance(kOtherClsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, &object), E_OUTOFMEMORY);
    // The layer must not pass on the pointer that the failing factory stored, or a caller could
    // use an object it was told it did not get.
    EXPECT_EQ(object, nullptr);
    ASSERT_NE(leftBehind, nullptr);
    const ComRef<CountedObject> leftOver(leftBehind);  // the careless factory's object, ours to give back

    platform::ole::RegisterClass(
        {u"SlideRemote.Positive", kOtherClsid, CLSCTX_INPROC_SERVER, [](REFIID riid, void** ppv) {
             const HRESULT hr = CountedObject::Create(riid, ppv);
             // Turns success into a success code other than S_OK and leaves a failure as it is.
             return SUCCEEDED(hr) ? S_FALSE : hr;
         }});
    ComRef<IDispatch> created;
    // Both the code and the object arrive. A layer that compared with S_OK instead of using
    // SUCCEEDED would drop the object here.
    ASSERT_EQ(CoCreateInstance(kOtherClsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, created.PutVoid()), S_FALSE);
    ASSERT_TRUE(created);
}

TEST_F(ClassRegistryTest, FactoryThatThrowsBecomesAFailureCode) {
    // std::bad_alloc maps to E_OUTOFMEMORY, and the std::runtime_error further down to
    // E_UNEXPECTED; neither may leave CoCreateInstance as an exception.
    platform::ole::RegisterClass({u"SlideRemote.Throwing", kOtherClsid, CLSCTX_INPROC_SERVER,
                                  [](REFIID, void**) -> HRESULT { throw std::bad_alloc(); }});
    void* object = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(CoCreateInstance(kOtherClsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, &object), E_OUTOFMEMORY);
    EXPECT_EQ(object, nullptr);
    platform::ole::RegisterClass({u"SlideRemote.Throwing", kOtherClsid, CLSCTX_INPROC_SERVER,
                                  [](REFIID, void**) -> HRESULT { throw std::runtime_error("broken"); }});
    EXPECT_EQ(CoCreateInstance(kOtherClsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, &object), E_UNEXPECTED);
    EXPECT_EQ(object, nullptr);
}

TEST_F(ClassRegistryTest, FactoryMayUseTheRegistryItself) {
    // A factory that creates another object through the layer must not deadlock.
    platform::ole::RegisterClass({u"SlideRemote.Outer", kOtherClsid, CLSCTX_INPROC_SERVER, [](REFIID riid, void** ppv) {
                                      // Both registry calls are made while the outer
                                      // CoCreateInstance is still running, so the table's lock
                                      // must not be held across a factory call.
                                      CLSID inner{};
                                      HRESULT hr = CLSIDFromProgID(u"SlideRemote.LocalTest", &inner);
                                      if (FAILED(hr)) return hr;
                                      // riid and ppv go straight through, so the caller receives
                                      // the inner object itself.
                                      return CoCreateInstance(inner, nullptr, CLSCTX_LOCAL_SERVER, riid, ppv);
                                  }});
    ComRef<IDispatch> object;
    ASSERT_EQ(CoCreateInstance(kOtherClsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, object.PutVoid()), S_OK);
}

TEST_F(ClassRegistryTest, ConcurrentRegistrationsAndLookupsStayConsistent) {
    constexpr int kThreads = 4;
    constexpr int kRounds = 200;
    // Threads only count what went wrong; the verdict comes once, after the join.
    std::atomic<int> wrongAnswers{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop changes it while the threads run.
        threads.emplace_back([t, &wrongAnswers] {
            // Thread 2, for instance, gets 0x5A1DE102 and the name ending in C, so no thread
            // replaces the class of another.
            CLSID mine = {0x5A1DE100u + static_cast<DWORD>(t), 0, 0, {0x80, 0, 0, 0, 0, 0, 0, 0}};
            const std::u16string progId = u"SlideRemote.Thread" + std::u16string(1, static_cast<char16_t>(u'A' + t));
            for (int round = 0; round < kRounds; ++round) {
                platform::ole::RegisterClass({progId, mine, CLSCTX_INPROC_SERVER, &CountedObject::Create});
                CLSID found{};
                // A thread must find its own class right after registering it, whatever the others
                // add or remove meanwhile.
                if (CLSIDFromProgID(progId.c_str(), &found) != S_OK || !IsEqualCLSID(found, mine)) ++wrongAnswers;
                CLSID shared{};
                // No thread touches this class, so a single miss means that a lookup saw the table
                // half changed.
                if (CLSIDFromProgID(u"SlideRemote.StaticTest", &shared) != S_OK) ++wrongAnswers;
                // Makes the next round start without the class, and leaves nothing behind that
                // TearDown does not know of.
                platform::ole::UnregisterClass(mine);
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrongAnswers, 0);
}

}  // namespace
