// CLSIDFromProgID and CoCreateInstance as the system answers them, against a
// class of the test's own: registered with our layer's class registry, or on
// Windows as a class object of the test process under a ProgID key.
#include "tests/ole/TestObjects.h"

#ifdef _WIN32
#include "tests/support/ProcessClass.h"
#else
#include "platform/ole/OleLayer.h"
#endif

#include <functional>
#include <memory>
#include <thread>

namespace {

using oletest::CountedObject;

using Factory = std::function<HRESULT(REFIID, void**)>;

// {5A1DE000-0010-4000-8000-000000000010}
constexpr CLSID kLookupClsid = {0x5A1DE000, 0x0010, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x10}};
// Differs from kLookupClsid and is never passed to a registration, so creating it must fail even
// while the test's class is registered.
constexpr CLSID kNeverRegistered = {0x5A1DE000, 0x0011, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x11}};

// The test's class, registered for as long as it lives.
class TestClass {
public:
    // On Windows the registration lives in a held object and ends with it. Elsewhere it goes into
    // a registry shared by the process, and the destructor takes it out by class id.
    TestClass(const OLECHAR* progId, DWORD contexts, Factory factory) {
#ifdef _WIN32
        registration_ = std::make_unique<testsupport::ProcessClass>(kLookupClsid, progId, contexts, std::move(factory));
#else
        platform::ole::RegisterClass({progId, kLookupClsid, contexts, std::move(factory)});
#endif
    }
    ~TestClass() {
#ifndef _WIN32
        // Removal goes by the class id, which all instances share, so two of them must not
        // overlap: the end of one would also withdraw the other's class.
        platform::ole::UnregisterClass(kLookupClsid);
#endif
    }

private:
#ifdef _WIN32
    std::unique_ptr<testsupport::ProcessClass> registration_;
#endif
};

class ClassLookupTest : public oletest::ComOpenTest {
protected:
    void TearDown() override {
        // Withdraws the class before the base fixture is torn down, while what that fixture set up
        // is still in place.
        registered_.reset();
        ComOpenTest::TearDown();
    }
    void Register(const OLECHAR* progId, Factory factory = &CountedObject::Create) {
        // The old class must go before the new one is made. With the assignment alone, the new
        // class would register first, and the old one's destructor would then unregister the id
        // they share.
        registered_.reset();
        registered_ = std::make_unique<TestClass>(progId, CLSCTX_LOCAL_SERVER, std::move(factory));
    }

    std::unique_ptr<TestClass> registered_;
};

TEST_F(ClassLookupTest, ProgIdIsFoundWithoutRegardToAsciiCase) {
    Register(OLESTR("SlideRemote.LookupTest"));
    for (const OLECHAR* spelling :
         {OLESTR("SlideRemote.LookupTest"), OLESTR("slideremote.lookuptest"), OLESTR("SLIDEREMOTE.LOOKUPTEST")}) {
        CLSID clsid{};
        EXPECT_EQ(CLSIDFromProgID(spelling, &clsid), S_OK);
        EXPECT_TRUE(IsEqualCLSID(clsid, kLookupClsid));
    }
}

TEST_F(ClassLookupTest, ProgIdsThatNameNoClassAreInvalidClassStrings) {
    Register(OLESTR("SlideRemote.LookupTest"));
    // The last two names are one character shorter and one longer than the registered one, so
    // matching by prefix in either direction would be caught.
    for (const OLECHAR* missing : {OLESTR("SlideRemote.Missing"), OLESTR(""), OLESTR("SlideRemote.LookupTes"),
                                   OLESTR("SlideRemote.LookupTestX")}) {
        CLSID clsid{};
        EXPECT_EQ(CLSIDFromProgID(missing, &clsid), CO_E_CLASSSTRING);
    }
    CLSID clsid{};
    EXPECT_EQ(CLSIDFromProgID(nullptr, &clsid), E_INVALIDARG);
    // The name is registered here, so the missing output pointer alone causes the error.
    EXPECT_EQ(CLSIDFromProgID(OLESTR("SlideRemote.LookupTest"), nullptr), E_INVALIDARG);
}

// Key names are compared without regard to case in any script, as the system
// registry compares them.
TEST_F(ClassLookupTest, ProgIdCaseIsFoldedBeyondAscii) {
    Register(OLESTR("Тест.Класс"));
    for (const OLECHAR* spelling : {OLESTR("Тест.Класс"), OLESTR("ТЕСТ.Класс"), OLESTR("тест.КЛАСС")}) {
        CLSID clsid{};
        EXPECT_EQ(CLSIDFromProgID(spelling, &clsid), S_OK);
        EXPECT_TRUE(IsEqualCLSID(clsid, kLookupClsid));
    }
    CLSID clsid{};
    // One letter short of the registered name: folding case must not loosen the match.
    EXPECT_EQ(CLSIDFromProgID(OLESTR("Тест.Клас"), &clsid), CO_E_CLASSSTRING);
}

TEST_F(ClassLookupTest, ProgIdLookupNeedsNoCoInitialize) {
    Register(OLESTR("SlideRemote.LookupTest"));
    HRESULT hr = E_FAIL;
    CLSID clsid{};
    // The new thread never initialises COM. join makes its writes visible before the checks, and
    // hr starts as E_FAIL so that a call that did not happen cannot pass.
    std::thread([&] { hr = CLSIDFromProgID(OLESTR("SlideRemote.LookupTest"), &clsid); }).join();
    EXPECT_EQ(hr, S_OK);
    EXPECT_TRUE(IsEqualCLSID(clsid, kLookupClsid));
}

TEST_F(ClassLookupTest, AClassGoneIsGoneForBothCalls) {
    Register(OLESTR("SlideRemote.LookupTest"));
    registered_.reset();
    CLSID clsid{};
    EXPECT_EQ(CLSIDFromProgID(OLESTR("SlideRemote.LookupTest"), &clsid), CO_E_CLASSSTRING);
    // Starts as a non-null marker, never dereferenced, so the null check below proves that the
    // failed call cleared it.
    void* object = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(CoCreateInstance(kLookupClsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch, &object),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(object, nullptr);
}

TEST_F(ClassLookupTest, CreateGivesAnObjectWithOneReference) {
    Register(OLESTR("SlideRemote.LookupTest"));
    void* object = nullptr;
    ASSERT_EQ(
        CoCreateInstance(kLookupClsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IDispatch, &object),
        S_OK);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(CountedObject::alive, 1);
    // Release returns the references left, so 0 shows that the caller held the only one.
    EXPECT_EQ(static_cast<IDispatch*>(object)->Release(), 0u);
}

TEST_F(ClassLookupTest, CreateFailuresHandOutNothing) {
    Register(OLESTR("SlideRemote.LookupTest"));
    oletest::CountingUnknown outer;
    struct Case {
        const char* what;
        CLSID clsid;
        IUnknown* outer;
        // Kept as a pointer so that the table can name the interface ids; the call dereferences
        // it.
        const IID* iid;
        HRESULT expected;
    } cases[] = {
        {"an outer object", kLookupClsid, &outer, &IID_IDispatch, CLASS_E_NOAGGREGATION},
        {"a class never registered", kNeverRegistered, nullptr, &IID_IDispatch, REGDB_E_CLASSNOTREG},
        {"an interface the object lacks", kLookupClsid, nullptr, &IID_ITypeInfo, E_NOINTERFACE},
    };
    for (const Case& c : cases) {
        void* object = reinterpret_cast<void*>(0x1);
        EXPECT_EQ(CoCreateInstance(c.clsid, c.outer, CLSCTX_LOCAL_SERVER, *c.iid, &object), c.expected) << c.what;
        EXPECT_EQ(object, nullptr) << c.what;
    }
    // The refused aggregation must not keep a reference to the outer object, so its count is still
    // 1.
    EXPECT_EQ(outer.References(), 1u);
    EXPECT_EQ(CoCreateInstance(kLookupClsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch, nullptr), E_POINTER);
}

TEST_F(ClassLookupTest, TheFactorysCodeIsPassedOn) {
    for (HRESULT code : {E_OUTOFMEMORY, E_NOINTERFACE, static_cast<HRESULT>(0x80040203)}) {
        SCOPED_TRACE(code);
        // Each round replaces the class with one whose factory fails with this code. E_NOINTERFACE
        // is also what a missing interface gives, yet here it comes straight from the factory.
        Register(OLESTR("SlideRemote.LookupTest"), [code](REFIID, void** ppv) {
            *ppv = nullptr;
            return code;
        });
        void* object = reinterpret_cast<void*>(0x1);
        EXPECT_EQ(CoCreateInstance(kLookupClsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch, &object), code);
        EXPECT_EQ(object, nullptr);
    }
}

}  // namespace
