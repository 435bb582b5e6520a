// A backend whose server has gone (an office process that was killed): the
// host ends as after Quit, and the next start gets a fresh backend.
#include "tests/builtin/TestHost.h"

#include <map>
#include <memory>
#include <string>

namespace builtintest {
namespace {

// Checks what the built-in host does when its backend starts throwing in mid-session. Start hands
// CreateApplication a factory that makes a DyingBackend together with a Control; a test then sets
// the flag in that Control, and the next call to reach the backend throws the chosen HostError. A
// failure with kGone must end the host and destroy the backend, while the two other codes tried
// must leave both in place. Control(i) belongs to the i-th backend made, counted from 0, so the
// tests depend on how many hosts they have started.
constexpr HRESULT kGone = HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE);

// The in-memory model until it is "killed"; from then on every operation
// fails as the office backend's do once its bridge has gone, or with another
// failure the test chooses.
class DyingBackend : public hosts::builtin::MemoryBackend {
public:
    // Kept outside the backend because the tests read destroyed after the backend is gone, and
    // change the other fields while the host owns it.
    struct Control {
        bool killed = false;
        HRESULT failure = kGone;
        std::string description;
        int destroyed = 0;
    };
    explicit DyingBackend(Control& control) : control_(control) {}
    ~DyingBackend() override { ++control_.destroyed; }

    // In this and the overrides below, the comma operator runs Check to its end before the base
    // call starts. When Check throws, the in-memory model is neither read nor changed, so clearing
    // killed later finds it as it was.
    bool Visible() override { return Check(), MemoryBackend::Visible(); }
    void SetVisible(bool visible) override { Check(), MemoryBackend::SetVisible(visible); }
    void Quit() override { Check(), MemoryBackend::Quit(); }
    std::vector<hosts::PresentationId> Presentations() override { return Check(), MemoryBackend::Presentations(); }
    std::size_t PresentationCount() override { return Check(), MemoryBackend::PresentationCount(); }
    hosts::PresentationId PresentationAt(std::size_t i) override { return Check(), MemoryBackend::PresentationAt(i); }
    hosts::PresentationId AddPresentation(bool withWindow) override {
        return Check(), MemoryBackend::AddPresentation(withWindow);
    }
    std::optional<hosts::PresentationId> ActivePresentation() override {
        return Check(), MemoryBackend::ActivePresentation();
    }
    bool IsOpen(hosts::PresentationId p) override { return Check(), MemoryBackend::IsOpen(p); }
    std::string Name(hosts::PresentationId p) override { return Check(), MemoryBackend::Name(p); }
    void Close(hosts::PresentationId p) override { Check(), MemoryBackend::Close(p); }
    std::vector<hosts::SlideId> Slides(hosts::PresentationId p) override { return Check(), MemoryBackend::Slides(p); }
    std::size_t SlideCount(hosts::PresentationId p) override { return Check(), MemoryBackend::SlideCount(p); }
    std::vector<hosts::SlideId> SlidesAt(hosts::PresentationId p, std::span<const std::size_t> at) override {
        return Check(), MemoryBackend::SlidesAt(p, at);
    }
    std::optional<std::size_t> PositionOf(hosts::PresentationId p, hosts::SlideId slide) override {
        return Check(), MemoryBackend::PositionOf(p, slide);
    }
    hosts::SlideId AddSlide(hosts::PresentationId p, int index, int layout) override {
        return Check(), MemoryBackend::AddSlide(p, index, layout);
    }
    void SetSchemeColor(hosts::PresentationId p, std::span<const hosts::SlideId> slides, hosts::SchemeEntry entry,
                        std::int32_t rgb) override {
        Check(), MemoryBackend::SetSchemeColor(p, slides, entry, rgb);
    }
    std::int32_t SchemeColor(hosts::PresentationId p, hosts::SlideId slide, hosts::SchemeEntry entry) override {
        return Check(), MemoryBackend::SchemeColor(p, slide, entry);
    }

private:
    // Reads the Control on every call, so a test can kill the backend, revive it or change the
    // failure between two calls without the host being told.
    void Check() const {
        if (control_.killed) throw hosts::HostError(control_.failure, control_.description);
    }
    // A reference, so the Control must outlive the backend: even the destructor writes to it.
    Control& control_;
};

class GoneServerTest : public HostTest {
protected:
    Variant Start() {
        IDispatch* app = nullptr;
        // The factory runs only when a new host is needed. If one is already running, its
        // application comes back and neither backendsMade_ nor controls_ grows.
        const HRESULT hr = hosts::builtin::CreateApplication(
            [this] {
                ++backendsMade_;
                controls_.push_back(std::make_unique<DyingBackend::Control>());
                return std::make_unique<DyingBackend>(*controls_.back());
            },
            IID_IDispatch, reinterpret_cast<void**>(&app));
        // EXPECT rather than ASSERT, because ASSERT macros return without a value and this
        // function has to return a Variant.
        EXPECT_EQ(hr, S_OK);
        return Variant::AttachDispatch(app);
    }
    DyingBackend::Control& Control(std::size_t host) { return *controls_.at(host); }

    // Each Control has its own allocation because the backends hold references to them; growing
    // the vector moves the pointers but not the Controls.
    std::vector<std::unique_ptr<DyingBackend::Control>> controls_;
};

// Each member that reaches the backend, as the first call after the kill.
TEST_F(GoneServerTest, TheFirstCallThatFindsTheServerGoneEndsTheHost) {
    const Variant one = Int(1);
    struct Case {
        const char* object;  // which of the objects below is called
        const char* member;
        WORD flags;
        std::vector<const Variant*> args;
    };
    const Case cases[] = {
        {"app", "Visible", DISPATCH_PROPERTYGET, {}},
        {"app", "Visible", DISPATCH_PROPERTYPUT, {&one}},
        {"app", "ActivePresentation", DISPATCH_PROPERTYGET, {}},
        {"app", "Quit", DISPATCH_METHOD, {}},
        {"presentations", "Add", DISPATCH_METHOD, {}},
        {"presentations", "Count", DISPATCH_PROPERTYGET, {}},
        {"presentation", "Name", DISPATCH_PROPERTYGET, {}},
        {"slides", "Add", DISPATCH_METHOD, {&one, &one}},
        {"slides", "Range", DISPATCH_METHOD, {&one}},
        {"entry", "RGB", DISPATCH_PROPERTYPUT, {&one}},
        {"entry", "RGB", DISPATCH_PROPERTYGET, {}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(std::string(c.object) + "." + c.member);
        Variant app = Start();
        // Holds only if the case before really ended its host: for i = 2, two dead hosts and this
        // new one make 3. With a surviving host Start would make no backend, and Control(i) would
        // be out of range, hence ASSERT.
        ASSERT_EQ(backendsMade_, static_cast<int>(i) + 1) << "each case starts a fresh host";
        // All five objects are fetched before the kill, since a call made afterwards to get one
        // would itself be the first to find the server gone.
        Variant presentations = Get(app, "Presentations");
        Variant slides = AddPresentation(app, 2);
        Variant presentation = Get(app, "ActivePresentation");
        Variant entry = CallFor(Get(CallFor(slides, "Range", {1}), "ColorScheme"), "Colors", {1});
        const std::map<std::string, const Variant*> objects = {{"app", &app},
                                                               {"presentations", &presentations},
                                                               {"presentation", &presentation},
                                                               {"slides", &slides},
                                                               {"entry", &entry}};
        // Only the flag changes here. The host learns of it from the call below.
        Control(i).killed = true;

        const Outcome first = Raw(*objects.at(c.object), c.member, c.flags, c.args);
        EXPECT_EQ(first.hr, kGone);
        EXPECT_EQ(first.description, "") << "bare, as a host whose process has gone";
        EXPECT_EQ(first.source, "");
        EXPECT_TRUE(first.result.IsEmpty());
        EXPECT_FALSE(hosts::builtin::HostRunning());
        // The five Variants still hold their references here, so the backend's end cannot have
        // come from the last release.
        EXPECT_EQ(Control(i).destroyed, 1) << "the dead backend is let go at once";

        // Every object of the dead host answers as gone, without reaching a backend.
        Control(i).killed = false;
        // With the flag cleared, a call that still got through to a backend would no longer throw
        // kGone, so this answer has to come from the host's own state. The same two names are
        // asked of all five objects, whichever members each of them has.
        for (const auto& [name, object] : objects) {
            SCOPED_TRACE(name);
            EXPECT_EQ(RawGet(*object, "Count").hr, kGone);
            EXPECT_EQ(RawCall(*object, "Quit").hr, kGone);
        }
    }
}

TEST_F(GoneServerTest, TheNextStartGetsAFreshHostNotTheDeadOne) {
    Variant app = Start();
    AddPresentation(app, 3);
    Control(0).killed = true;
    // This call makes the first host notice the kill, and its failure ends that host before the
    // next Start.
    EXPECT_EQ(RawGet(app, "Visible").hr, kGone);

    // Without letting go of the dead application first.
    Variant fresh = Start();
    EXPECT_EQ(backendsMade_, 2);
    // Comparing addresses proves something only because app is still held: a freed object's
    // address could be used again for the new one.
    EXPECT_NE(fresh.Get().pdispVal, app.Get().pdispVal);
    EXPECT_TRUE(hosts::builtin::HostRunning());
    EXPECT_EQ(IntOf(Get(Get(fresh, "Presentations"), "Count")), 0) << "a fresh host";
    Variant slides = AddPresentation(fresh, 1);
    EXPECT_EQ(IntOf(Get(slides, "Count")), 1);
    // The old one stays gone, and a third start still gives the running fresh host.
    EXPECT_EQ(RawGet(app, "Presentations").hr, kGone);
    // The factory is not run this time, so backendsMade_ stays at 2 and the same application
    // pointer comes back.
    Variant again = Start();
    EXPECT_EQ(backendsMade_, 2);
    EXPECT_EQ(again.Get().pdispVal, fresh.Get().pdispVal);
    // Quit destroys the second backend, Control(1), although fresh and again both still refer to
    // its application.
    Call(fresh, "Quit");
    EXPECT_EQ(Control(1).destroyed, 1);
}

// Other failures of the backend are the call's alone: the host keeps running.
TEST_F(GoneServerTest, OtherFailuresLeaveTheHostRunning) {
    struct Case {
        HRESULT code;
        const char* description;
        // What Invoke itself returns. E_FAIL arrives as DISP_E_EXCEPTION with the real code in
        // scode, while the disconnected code is returned directly.
        HRESULT invokeGives;
    };
    const Case cases[] = {
        {E_FAIL, "The office refused", DISP_E_EXCEPTION},
        {static_cast<HRESULT>(0x80010108u), "", static_cast<HRESULT>(0x80010108u)},  // RPC_E_DISCONNECTED
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        Variant app = Start();
        // The last Control is that of the host just started, because each round ends with Quit:
        // index 0 in the first round, 1 in the second.
        Control(controls_.size() - 1).killed = true;
        Control(controls_.size() - 1).failure = c.code;
        Control(controls_.size() - 1).description = c.description;
        const Outcome outcome = RawGet(app, "Visible");
        EXPECT_EQ(outcome.hr, c.invokeGives);
        if (c.invokeGives == DISP_E_EXCEPTION) {
            EXPECT_EQ(outcome.scode, c.code);
        }
        EXPECT_TRUE(hosts::builtin::HostRunning());
        EXPECT_EQ(Control(controls_.size() - 1).destroyed, 0);
        // Reviving the same backend and reading Visible shows that the host kept using it after
        // the failure. It also lets the Quit below succeed, so that the next round starts a new
        // host.
        Control(controls_.size() - 1).killed = false;
        EXPECT_EQ(RawGet(app, "Visible").hr, S_OK);
        Call(app, "Quit");
    }
    EXPECT_EQ(backendsMade_, 2);
}

}  // namespace
}  // namespace builtintest
