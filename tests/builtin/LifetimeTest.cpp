// One host per process, Quit and every call after it, reference counts.
#include "platform/ole/OleOwners.h"
#include "tests/builtin/TestHost.h"
#include "tests/support/Throws.h"

#include <memory>
#include <vector>

namespace builtintest {
namespace {

// Pins down when the built-in host starts, is shared and ends, seen through raw IDispatch calls,
// the live object count and the number of backends made. A host lives while at least one of its
// objects is referenced and Quit has not been called; until then another create joins it instead
// of making a backend. After Quit the objects stay valid as COM objects but answer kGone, and the
// next create starts with an empty host. Since the running host is shared by the process, each
// test has to let go of what it started.
constexpr HRESULT kGone = HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE);

class LifetimeTest : public HostTest {};

TEST_F(LifetimeTest, SecondCreateGivesTheSameRunningHost) {
    Variant first = StartHost();
    Call(Get(first, "Presentations"), "Add");
    Variant second = StartHost();
    EXPECT_EQ(backendsMade_, 1);
    EXPECT_EQ(first.Get().pdispVal, second.Get().pdispVal);
    EXPECT_EQ(IntOf(Get(Get(second, "Presentations"), "Count")), 1);

    // While only a presentation is held, the host still runs: a new
    // application object over the same presentations.
    Variant presentation = Get(first, "ActivePresentation");
    // After both Clear calls no application reference is left, and the presentation alone keeps
    // the host and its backend alive.
    first.Clear();
    second.Clear();
    EXPECT_TRUE(hosts::builtin::HostRunning());
    // The proof that the host was kept is the unchanged backend count and the presentation still
    // in the collection. The application's address would prove nothing, as the earlier object may
    // already be freed.
    Variant third = StartHost();
    EXPECT_EQ(backendsMade_, 1);
    EXPECT_EQ(IntOf(Get(Get(third, "Presentations"), "Count")), 1);
}

TEST_F(LifetimeTest, ReleasingEverythingEndsTheHost) {
    {
        // No Quit here: the temporaries go at the end of their statement and app at the closing
        // brace, and that last release ends the host.
        Variant app = StartHost();
        Call(Get(app, "Presentations"), "Add");
    }
    EXPECT_FALSE(hosts::builtin::HostRunning());
    EXPECT_EQ(hosts::builtin::LiveObjectCount(), 0u);
    Variant app = StartHost();
    EXPECT_EQ(backendsMade_, 2);
    EXPECT_EQ(IntOf(Get(Get(app, "Presentations"), "Count")), 0) << "a fresh host";
}

TEST_F(LifetimeTest, QuitThenEveryCallOfThatHostFailsBare) {
    // One object of each kind is held across Quit, so every target in the table below is still a
    // live reference when it is called.
    auto [app, presentations, presentation, slides, slide, range, scheme, entry] = StartWithEveryKind();
    Call(app, "Quit");
    EXPECT_FALSE(hosts::builtin::HostRunning());

    const Variant one = Int(1);
    struct Case {
        const Variant* target;
        const char* member;
        WORD flags;
        std::vector<const Variant*> args;
    };
    const Case cases[] = {
        {&app, "Visible", DISPATCH_PROPERTYPUT, {&one}},
        {&app, "Visible", DISPATCH_PROPERTYGET, {}},
        {&app, "Quit", DISPATCH_METHOD, {}},
        {&app, "Presentations", DISPATCH_PROPERTYGET, {}},
        {&app, "ActivePresentation", DISPATCH_PROPERTYGET, {}},
        {&presentations, "Add", DISPATCH_METHOD, {}},
        {&presentations, "Count", DISPATCH_PROPERTYGET, {}},
        {&presentation, "Name", DISPATCH_PROPERTYGET, {}},
        {&presentation, "Close", DISPATCH_METHOD, {}},
        {&slides, "Add", DISPATCH_METHOD, {&one, &one}},
        {&slides, "Range", DISPATCH_METHOD, {&one}},
        {&slide, "Layout", DISPATCH_PROPERTYGET, {}},
        {&range, "ColorScheme", DISPATCH_PROPERTYGET, {}},
        {&scheme, "Colors", DISPATCH_METHOD, {&one}},
        {&entry, "RGB", DISPATCH_PROPERTYPUT, {&one}},
    };
    for (const Case& c : cases) {
        IDispatch* object = c.target->Get().pdispVal;
        OleText name = Utf16(c.member);
        LPOLESTR names[] = {name.data()};
        DISPID id = 77;
        // Looking up the name already fails, so a late-bound caller stops here. A caller that has
        // cached the DISPID skips this step, which is why Invoke is tried separately below.
        EXPECT_EQ(object->GetIDsOfNames(IID_NULL, names, 1, 0, &id), kGone) << c.member;
        // Even with a DISPID known from before, and even a wrong one.
        for (const DISPID dispid : {1, 2, 999}) {
            std::vector<VARIANT> slots;
            // DISPPARAMS takes its arguments last first, hence the reverse walk. The slots are
            // plain copies of the VARIANTs and own nothing; the originals must outlive the call.
            for (auto it = c.args.rbegin(); it != c.args.rend(); ++it) slots.push_back((*it)->Get());
            // A property put must name its value argument DISPID_PROPERTYPUT. Visible with one
            // value thus passes cArgs 1 and cNamedArgs 1, while a method or a get passes no named
            // arguments.
            DISPID putId = DISPID_PROPERTYPUT;
            DISPPARAMS params{slots.data(), (c.flags & DISPATCH_PROPERTYPUT) ? &putId : nullptr,
                              static_cast<UINT>(slots.size()), (c.flags & DISPATCH_PROPERTYPUT) ? 1u : 0u};
            EXCEPINFO info{};
            Variant result;
            EXPECT_EQ(object->Invoke(dispid, IID_NULL, 0, c.flags, &params, result.Receive(), &info, nullptr), kGone)
                << c.member;
            EXPECT_EQ(info.bstrDescription, nullptr) << "no exception details";
            EXPECT_EQ(info.bstrSource, nullptr);
            EXPECT_TRUE(result.IsEmpty());
        }
    }
    // Through LateBoundCall it is an OLE system failure with that code.
    EXPECT_TRUE(testhost::Throws<EOleSysError>([&collection = presentations] { Call(collection, "Add"); },
                                               [](const EOleSysError& e) {
                                                   // Catching by the base class would also accept the
                                                   // derived EOleException, so the cast has to come out
                                                   // null to show that this is the plain system error.
                                                   EXPECT_EQ(dynamic_cast<const EOleException*>(&e), nullptr)
                                                       << "a host exception";
                                                   EXPECT_EQ(e.ErrorCode(), kGone);
                                               }));
    // References stay safe to take and release.
    IDispatch* object = entry.Get().pdispVal;
    // The Variant entry holds the only reference, so AddRef gives 2 and Release returns to 1. The
    // pointer is borrowed and must be left balanced.
    EXPECT_EQ(object->AddRef(), 2u);
    EXPECT_EQ(object->Release(), 1u);
    ComRef<IDispatch> again;
    EXPECT_EQ(object->QueryInterface(IID_IDispatch, again.PutVoid()), S_OK);
}

TEST_F(LifetimeTest, AfterQuitTheNextCreateStartsAFreshHost) {
    Variant old = StartHost();
    Call(Get(old, "Presentations"), "Add");
    Call(old, "Quit");
    Variant fresh = StartHost();
    EXPECT_EQ(backendsMade_, 2);
    // Holding the old application until here keeps its address from being reused, so different
    // pointers do mean different objects.
    EXPECT_NE(old.Get().pdispVal, fresh.Get().pdispVal);
    EXPECT_EQ(IntOf(Get(Get(fresh, "Presentations"), "Count")), 0);
    // Naming starts at Presentation1 again, although the old host had already added a
    // presentation.
    EXPECT_EQ(Utf8(Get(CallFor(Get(fresh, "Presentations"), "Add", {true}), "Name").Get().bstrVal), "Presentation1");
    // The old application still answers as gone; the new one is untouched by it.
    EXPECT_EQ(RawGet(old, "Presentations").hr, kGone);
    EXPECT_EQ(IntOf(Get(Get(fresh, "Presentations"), "Count")), 1);
}

// A backend that records its end, and can be told to fail its Quit.
class WatchedBackend : public hosts::builtin::MemoryBackend {
public:
    WatchedBackend(bool& destroyed, bool failQuit) : destroyed_(destroyed), failQuit_(failQuit) {}
    // Writes to a variable of the test, which must therefore be declared before anything that
    // keeps the host alive.
    ~WatchedBackend() override { destroyed_ = true; }
    // The model quits first and the error follows, so a failing Quit is reported after the base
    // class has done its work.
    void Quit() override {
        MemoryBackend::Quit();
        if (failQuit_) throw hosts::HostError(E_FAIL, "The office did not answer");
    }
    std::string HostName() const override { return "Watched host"; }

private:
    bool& destroyed_;
    bool failQuit_;
};

TEST_F(LifetimeTest, QuitEndsTheBackendEvenWhenItFails) {
    // The second round needs a new host. Had the first Quit left one running, CreateApplication
    // would return it without calling the factory, and destroyed would stay false.
    for (const bool failQuit : {false, true}) {
        SCOPED_TRACE(failQuit);
        bool destroyed = false;
        IDispatch* raw = nullptr;
        ASSERT_EQ(
            hosts::builtin::CreateApplication([&] { return std::make_unique<WatchedBackend>(destroyed, failQuit); },
                                              IID_IDispatch, reinterpret_cast<void**>(&raw)),
            S_OK);
        Variant app = Variant::AttachDispatch(raw);
        Variant presentations = Get(app, "Presentations");
        const Outcome quit = RawCall(app, "Quit");
        if (failQuit) {
            EXPECT_EQ(quit.hr, DISP_E_EXCEPTION);
            // The host puts the object and member in front of the backend's text and a full stop
            // after it. The source below is the backend's HostName, which has to be read before
            // the backend is destroyed.
            EXPECT_EQ(quit.description, "Application.Quit : The office did not answer.");
            EXPECT_EQ(quit.source, "Watched host");
        } else {
            EXPECT_EQ(quit.hr, S_OK);
        }
        EXPECT_TRUE(destroyed) << "the backend goes with Quit, not with the last reference";
        EXPECT_EQ(RawGet(presentations, "Count").hr, kGone);
    }
}

TEST_F(LifetimeTest, CreateFailures) {
    // A non-null start value, so that the check below can tell a pointer set to null from one left
    // untouched.
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(hosts::builtin::CreateApplication([] { return std::make_unique<hosts::builtin::MemoryBackend>(); },
                                                IID_ITypeInfo, &out),
              E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_FALSE(hosts::builtin::HostRunning()) << "the host made for the refused request went again";

    out = reinterpret_cast<void*>(1);
    // An exception from the factory must not leave CreateApplication; the code in the HostError
    // becomes the returned HRESULT. The lambda spells out its return type because a body that only
    // throws would be deduced as void.
    EXPECT_EQ(hosts::builtin::CreateApplication(
                  []() -> std::unique_ptr<hosts::Backend> {
                      throw hosts::HostError(HRESULT_FROM_WIN32(1460), "The office did not start in time");
                  },
                  IID_IDispatch, &out),
              HRESULT_FROM_WIN32(1460));
    EXPECT_EQ(out, nullptr);
    // A factory that returns no backend at all is a failure of its own, reported as E_FAIL.
    EXPECT_EQ(hosts::builtin::CreateApplication([] { return std::unique_ptr<hosts::Backend>(); }, IID_IDispatch, &out),
              E_FAIL);
    EXPECT_EQ(hosts::builtin::CreateApplication([] { return std::make_unique<hosts::builtin::MemoryBackend>(); },
                                                IID_IDispatch, nullptr),
              E_POINTER);
    EXPECT_FALSE(hosts::builtin::HostRunning());
}

TEST_F(LifetimeTest, ReferenceCountsAreExact) {
    Variant app = StartHost();
    // Only the application object exists yet. The counts below are measured against this.
    const std::size_t start = hosts::builtin::LiveObjectCount();
    EXPECT_EQ(start, 1u);
    {
        // The collection and presentation objects used on the way to the slides are already
        // released when this returns, or the count of start + 3 below would be higher.
        Variant slides = AddPresentation(app, 3);
        Variant range = CallFor(slides, "Range", {NumberArray({1, 2})});
        Variant entry = CallFor(Get(range, "ColorScheme"), "Colors", {1});
        EXPECT_EQ(hosts::builtin::LiveObjectCount(), start + 3);  // slides, range, entry; the scheme went
        // Borrowed from range, whose single reference is the 1 that the counts start from and must
        // return to.
        IDispatch* object = range.Get().pdispVal;
        EXPECT_EQ(object->AddRef(), 2u);
        EXPECT_EQ(object->AddRef(), 3u);
        EXPECT_EQ(object->Release(), 2u);
        EXPECT_EQ(object->Release(), 1u);
        IUnknown* unknown = nullptr;
        ASSERT_EQ(object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
        // QueryInterface for IUnknown gives the same pointer and adds a reference, so releasing it
        // brings the count from 2 to 1.
        EXPECT_EQ(static_cast<void*>(unknown), static_cast<void*>(object));
        EXPECT_EQ(unknown->Release(), 1u);
        void* none = reinterpret_cast<void*>(1);
        // A refused interface must set the pointer to null and take no reference; a leaked one
        // would show up in the final live count.
        EXPECT_EQ(object->QueryInterface(IID_ITypeInfo, &none), E_NOINTERFACE);
        EXPECT_EQ(none, nullptr);
    }
    EXPECT_EQ(hosts::builtin::LiveObjectCount(), start);
}

// The observer is told of every object that comes and goes, in step with the
// live count, so that a server process can hold itself open while any lives.
TEST_F(LifetimeTest, TheLifetimeObserverSeesEveryObjectComeAndGo) {
    const std::size_t start = hosts::builtin::LiveObjectCount();
    std::vector<bool> told;
    std::vector<std::size_t> counts;
    // The live count is read inside the callback, which shows that it is already updated when the
    // observer is told: 1 at the first creation, 0 at the last release.
    hosts::builtin::SetObjectLifetimeObserver([&](bool created) {
        told.push_back(created);
        counts.push_back(hosts::builtin::LiveObjectCount() - start);
    });
    {
        Variant app = StartHost();
        // With app this makes three creations, counts 1, 2 and 3. Both temporaries go at the end
        // of the statement, giving 2 and 1, and app goes at the brace, giving 0.
        Call(Get(app, "Presentations"), "Add");  // the collection, and Add's presentation
    }
    // The observer refers to told and counts, so it must be removed before they go out of scope.
    // The application started next would otherwise add a seventh entry.
    hosts::builtin::SetObjectLifetimeObserver(nullptr);
    Variant app = StartHost();

    EXPECT_EQ(told, (std::vector<bool>{true, true, true, false, false, false}));
    EXPECT_EQ(counts, (std::vector<std::size_t>{1, 2, 3, 2, 1, 0}));
    EXPECT_EQ(told.size(), 6u) << "not told once it was removed";
}

}  // namespace
}  // namespace builtintest
