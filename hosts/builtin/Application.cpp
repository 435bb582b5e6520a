/*
 * Answers a presentation host's object model through IDispatch, checking the arguments of each
 * call and passing the work to a Backend. CreateApplication hands out the Application; from there
 * a caller walks through Presentations or ActivePresentation to Slides, then to a Slide or
 * SlideRange, its ColorScheme and an RGBColor. Each object keeps only ids and a shared_ptr to one
 * HostContext, so slide data stays in the backend and the host lives as long as some object of it
 * does. Once the host has ended its backend is destroyed, so Availability has to be asked before
 * Run touches the backend.
 */
#include "hosts/builtin/Application.h"

#include "hosts/builtin/ArgumentIntegers.h"
#include "platform/ole/FailureCode.h"
#include "platform/ole/OleOwners.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace hosts::builtin {
namespace {

// What every object of one host shares: the backend, and whether the host has gone.
struct HostContext {
    // Null once EndHost has run, so gone must be tested before this is used.
    std::unique_ptr<Backend> backend;
    // Copied from the backend at creation, because SourceName must still answer after the backend
    // has been destroyed.
    std::string hostName;
    bool gone = false;
    // Set by ApplicationObject's constructor and cleared by its destructor. An owning reference
    // here would form a cycle with the object's host_ and keep both alive for good.
    IDispatch* application = nullptr;  // the live application object, not owned
};

// Weak, so that this static does not keep a host alive: when the last object of the host is
// released, lock() gives null and CreateApplication builds a new host.
std::weak_ptr<HostContext>& CurrentHost() {
    static std::weak_ptr<HostContext> host;
    return host;
}

std::string Str(long long n) {
    return std::to_string(n);
}

// The description makes this a host exception rather than a bare code, so the caller gets to read
// the text.
[[noreturn]] void Refuse(std::string what) {
    throw HostError(E_INVALIDARG, std::move(what));
}

// "The index 5 is out of range; valid indices are 1 to 3", or whenNone after the ";" when count is 0.
[[noreturn]] void OutOfRange(const std::string& what, std::int32_t value, std::size_t count, const char* plural,
                             const char* whenNone) {
    std::string text = "The " + what + " " + Str(value) + " is out of range; ";
    // With a count of 0 the range would read "1 to 0", so the caller's own words take its place.
    // Callers whose count cannot be 0 pass "" for them.
    if (count == 0)
        text += whenNone;
    else
        text += std::string("valid ") + plural + " are 1 to " + Str(static_cast<long long>(count));
    Refuse(std::move(text));
}

// The host is gone; its backend (and the window or the office it carries) goes with it.
void EndHost(HostContext& host) noexcept {
    // May run twice for one host, for instance when Quit fails because the server has gone:
    // setting the flag again and resetting an empty pointer change nothing. The context itself
    // stays, since the remaining objects still read gone and hostName from it.
    host.gone = true;
    host.backend.reset();
}

// Base of every object in the model: it ties the object to its host and settles how a host that
// has gone is answered, so the derived classes hold only a member table and a Run.
class HostObject : public DispatchObject {
protected:
    explicit HostObject(std::shared_ptr<HostContext> host) : host_(std::move(host)) {}

    HRESULT Availability() const override {
        // The order matters: after EndHost the backend is null, and the short circuit keeps
        // HasQuit from being called on it.
        const bool gone = host_->gone || host_->backend->HasQuit();
        return gone ? HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE) : S_OK;
    }
    std::string SourceName() const override { return host_->hostName; }

    // Valid only while the backend exists, that is, after Availability has given S_OK and before
    // EndHost.
    Backend& Host() { return *host_->backend; }

    // A backend that finds its server gone (an office process that was
    // killed) ends the host as Quit does: every object of it answers as a
    // host that has gone, and the next CreateApplication starts a fresh one
    // instead of handing back the dead one.
    void Failed(HRESULT code) noexcept final {
        if (code == HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE)) EndHost(*host_);
    }

    // Run calls this first in the classes that hold a presentation id, because the backend's other
    // operations expect an open presentation. Ids are not reused within a host, so an old object
    // cannot reach a newer presentation by mistake.
    void RequireOpen(PresentationId presentation, const char* what) {
        if (!Host().IsOpen(presentation)) throw HostError(E_FAIL, what);
    }

    std::shared_ptr<HostContext> host_;
};

// Hands out a new object as the call's result.
template <class T, class... A>
void Return(Variant& result, A&&... args) {
    // Members such as host_ and slides_ arrive as lvalues and are copied into the new object,
    // which therefore stays usable after the object that made it is released.
    SetResultDispatch(result, new T(std::forward<A>(args)...));
}

// ---- RGBColor -----------------------------------------------------------------

class RgbColorObject final : public HostObject {
public:
    // The slides must hold at least one id, since reading RGB takes the first. SelectSlides
    // refuses an empty choice and a Slide passes exactly one, so both ways here keep that rule.
    RgbColorObject(std::shared_ptr<HostContext> host, PresentationId presentation, std::vector<SlideId> slides,
                   SchemeEntry entry)
        : HostObject(std::move(host)), presentation_(presentation), slides_(std::move(slides)), entry_(entry) {}

protected:
    // Ids start at 1, as DISPID 0 is DISPID_VALUE, COM's default member.
    enum MemberId : DISPID { kRgb = 1 };
    const MemberTable& Members() const override {
        // Built on the first call and then shared by all objects of this class.
        static const MemberTable members{{"RGB", kRgb, kGet | kPut, {}, ArgKind::Integer}};
        return members;
    }
    std::string_view KindName() const override { return "RGBColor"; }

    void Run(const Call& call, Variant& result) override {
        RequireOpen(presentation_, "The presentation of these slides has been closed");
        if (call.form == Form::Put) {
            // The new value of a property put arrives as the first argument.
            const std::int32_t rgb = call.args[0].number;
            if (rgb < 0 || rgb > 0xFFFFFF) {
                char hex[16];
                // The unsigned cast shows a negative number as its bit pattern: -1 becomes
                // 0xFFFFFFFF. That is ten characters and the terminator, which fits in the 16.
                std::snprintf(hex, sizeof hex, "0x%X", static_cast<unsigned>(rgb));
                Refuse(std::string("The colour ") + hex + " is out of range; valid colours are 0 to 0xFFFFFF");
            }
            // A put reaches every slide of the range in one backend call.
            Host().SetSchemeColor(presentation_, slides_, entry_, rgb);
        } else {
            // A get answers for the first slide only, even when the others have different colours.
            SetResult(result, Host().SchemeColor(presentation_, slides_.front(), entry_));
        }
    }

private:
    PresentationId presentation_;
    std::vector<SlideId> slides_;  // never empty
    SchemeEntry entry_;
};

// ---- ColorScheme --------------------------------------------------------------

class ColorSchemeObject final : public HostObject {
public:
    ColorSchemeObject(std::shared_ptr<HostContext> host, PresentationId presentation, std::vector<SlideId> slides)
        : HostObject(std::move(host)), presentation_(presentation), slides_(std::move(slides)) {}

protected:
    enum MemberId : DISPID { kColors = 1 };
    const MemberTable& Members() const override {
        static const MemberTable members{{"Colors", kColors, kMethod, {{ArgKind::Integer}}}};
        return members;
    }
    std::string_view KindName() const override { return "ColorScheme"; }

    void Run(const Call& call, Variant& result) override {
        RequireOpen(presentation_, "The presentation of these slides has been closed");
        const std::int32_t entry = call.args[0].number;
        // Checked before the cast, so that no SchemeEntry outside 1 to 8 is made. No colour is
        // read here; the backend is asked for it when RGB is used.
        if (entry < 1 || entry > 8) OutOfRange("entry", entry, 8, "entries", "");
        Return<RgbColorObject>(result, host_, presentation_, slides_, static_cast<SchemeEntry>(entry));
    }

private:
    PresentationId presentation_;
    std::vector<SlideId> slides_;
};

// ---- SlideRange and Slide -----------------------------------------------------

class SlideRangeObject final : public HostObject {
public:
    SlideRangeObject(std::shared_ptr<HostContext> host, PresentationId presentation, std::vector<SlideId> slides)
        : HostObject(std::move(host)), presentation_(presentation), slides_(std::move(slides)) {}

protected:
    enum MemberId : DISPID { kColorScheme = 1, kCount };
    const MemberTable& Members() const override {
        static const MemberTable members{{"ColorScheme", kColorScheme, kGet, {}}, {"Count", kCount, kGet, {}}};
        return members;
    }
    std::string_view KindName() const override { return "SlideRange"; }

    void Run(const Call& call, Variant& result) override {
        RequireOpen(presentation_, "The presentation of these slides has been closed");
        switch (static_cast<MemberId>(call.member.id)) {
            case kColorScheme:
                Return<ColorSchemeObject>(result, host_, presentation_, slides_);
                break;
            case kCount:
                // The number of ids taken when the range was made; the backend is not asked again.
                SetResult(result, static_cast<std::int32_t>(slides_.size()));
                break;
        }
    }

private:
    PresentationId presentation_;
    std::vector<SlideId> slides_;
};

// Follows one slide by its id, not by its position, so it still means the same slide after others
// are inserted before it.
class SlideObject final : public HostObject {
public:
    SlideObject(std::shared_ptr<HostContext> host, PresentationId presentation, SlideId slide)
        : HostObject(std::move(host)), presentation_(presentation), slide_(slide) {}

protected:
    enum MemberId : DISPID { kSlideIndex = 1, kLayout, kColorScheme };
    const MemberTable& Members() const override {
        static const MemberTable members{{"SlideIndex", kSlideIndex, kGet, {}},
                                         {"Layout", kLayout, kGet, {}},
                                         {"ColorScheme", kColorScheme, kGet, {}}};
        return members;
    }
    std::string_view KindName() const override { return "Slide"; }

    void Run(const Call& call, Variant& result) override {
        RequireOpen(presentation_, "The presentation of this slide has been closed");
        switch (static_cast<MemberId>(call.member.id)) {
            case kSlideIndex: {
                // Looked up on every call because the position can change: a first slide has
                // position 0 and index 1, and after Add(1, 2) it has position 1 and index 2.
                const auto position = Host().PositionOf(presentation_, slide_);
                if (!position) throw HostError(E_FAIL, "The slide has been deleted");
                SetResult(result, static_cast<std::int32_t>(*position + 1));
                break;
            }
            case kLayout:
                SetResult(result, Host().Layout(presentation_, slide_));
                break;
            case kColorScheme:
                // A single slide becomes a list of one, so ColorScheme and RGBColor need no
                // separate case for it.
                Return<ColorSchemeObject>(result, host_, presentation_, std::vector<SlideId>{slide_});
                break;
        }
    }

private:
    PresentationId presentation_;
    SlideId slide_;
};

// ---- Slides -------------------------------------------------------------------

// The positions (0-based) of the slides that Range's argument names among
// count slides: one number, or an array of them in which VT_EMPTY entries are
// passed over; a repeat counts once.
std::vector<std::size_t> SelectSlides(const VARIANT& index, std::size_t count) {
    const std::vector<std::int32_t> numbers = IntegersOf(index);
    std::vector<std::size_t> chosen;
    for (const std::int32_t number : numbers) {
        // The test for less than 1 comes first: 0 would pass the comparison with count and then
        // give position -1.
        if (number < 1 || static_cast<std::size_t>(number) > count)
            OutOfRange("slide number", number, count, "numbers", "the presentation has no slides");
        const auto position = static_cast<std::size_t>(number - 1);
        // Keeps the order in which the slides were named: 3, 1, 3 among three slides gives
        // positions 2 and 0. The order matters because reading RGB uses the first.
        if (std::find(chosen.begin(), chosen.end(), position) == chosen.end()) chosen.push_back(position);
    }
    // Reached when an array has no entries or only VT_EMPTY ones. Without this, a range with no
    // slides would break the RGBColor rule of at least one id.
    if (chosen.empty()) Refuse("No slide was given");
    return chosen;
}

// Holds no slide list of its own, so each call sees the presentation as it is at that moment.
class SlidesObject final : public HostObject {
public:
    SlidesObject(std::shared_ptr<HostContext> host, PresentationId presentation)
        : HostObject(std::move(host)), presentation_(presentation) {}

protected:
    enum MemberId : DISPID { kAdd = 1, kCount, kItem, kRange };
    const MemberTable& Members() const override {
        static const MemberTable members{
            {"Add", kAdd, kMethod, {{ArgKind::Integer}, {ArgKind::Integer}}},
            {"Count", kCount, kGet, {}},
            {"Item", kItem, kMethod, {{ArgKind::Integer}}},
            {"Range", kRange, kMethod, {{ArgKind::Value}}},
        };
        return members;
    }
    std::string_view KindName() const override { return "Slides"; }

    void Run(const Call& call, Variant& result) override {
        RequireOpen(presentation_, "The presentation of these slides has been closed");
        // Asked once, before the switch, since each member below needs it either as a limit or as
        // its result.
        const std::size_t count = Host().SlideCount(presentation_);
        switch (static_cast<MemberId>(call.member.id)) {
            case kAdd: {
                const std::int32_t index = call.args[0].number;
                const std::int32_t layout = call.args[1].number;
                // One past the end is allowed and appends: with 3 slides, index 4 adds a last
                // slide and 5 is refused. Both arguments are checked before AddSlide, so a refused
                // call adds nothing.
                if (index < 1 || static_cast<std::size_t>(index) > count + 1)
                    OutOfRange("index", index, count + 1, "indices", "");
                if (layout < 1 || layout > 12)
                    Refuse("The layout " + Str(layout) + " is not known; valid layouts are 1 to 12");
                const SlideId slide = Host().AddSlide(presentation_, index, layout);
                Return<SlideObject>(result, host_, presentation_, slide);
                break;
            }
            case kCount:
                SetResult(result, static_cast<std::int32_t>(count));
                break;
            case kItem: {
                const std::int32_t index = call.args[0].number;
                if (index < 1 || static_cast<std::size_t>(index) > count)
                    OutOfRange("index", index, count, "indices", "the presentation has no slides");
                const std::size_t position = static_cast<std::size_t>(index - 1);
                // The one position is passed as a span of length 1, and at(0) throws if the
                // backend answers with no slide.
                Return<SlideObject>(result, host_, presentation_, Host().SlidesAt(presentation_, {&position, 1}).at(0));
                break;
            }
            case kRange: {
                // The raw VARIANT is passed on, because this argument may be a single number or an
                // array.
                const std::vector<std::size_t> positions = SelectSlides(*call.args[0].value, count);
                Return<SlideRangeObject>(result, host_, presentation_, Host().SlidesAt(presentation_, positions));
                break;
            }
        }
    }

private:
    PresentationId presentation_;
};

// ---- Presentation(s) ----------------------------------------------------------

class PresentationObject final : public HostObject {
public:
    PresentationObject(std::shared_ptr<HostContext> host, PresentationId presentation)
        : HostObject(std::move(host)), presentation_(presentation) {}

protected:
    enum MemberId : DISPID { kClose = 1, kSlides, kName };
    const MemberTable& Members() const override {
        static const MemberTable members{
            {"Close", kClose, kMethod, {}}, {"Slides", kSlides, kGet, {}}, {"Name", kName, kGet, {}}};
        return members;
    }
    std::string_view KindName() const override { return "Presentation"; }

    void Run(const Call& call, Variant& result) override {
        RequireOpen(presentation_, "The presentation has been closed");
        switch (static_cast<MemberId>(call.member.id)) {
            case kClose:
                // The backend drops the presentation, and this object and those reached through it
                // stay alive but fail RequireOpen from then on.
                Host().Close(presentation_);
                break;
            case kSlides:
                Return<SlidesObject>(result, host_, presentation_);
                break;
            case kName:
                SetResultText(result, Host().Name(presentation_));
                break;
        }
    }

private:
    PresentationId presentation_;
};

// Needs no RequireOpen, since it belongs to the host and not to one presentation.
class PresentationsObject final : public HostObject {
public:
    explicit PresentationsObject(std::shared_ptr<HostContext> host) : HostObject(std::move(host)) {}

protected:
    enum MemberId : DISPID { kAdd = 1, kCount, kItem };
    const MemberTable& Members() const override {
        static const MemberTable members{
            {"Add", kAdd, kMethod, {{ArgKind::Flag, true}}},
            {"Count", kCount, kGet, {}},
            {"Item", kItem, kMethod, {{ArgKind::Integer}}},
        };
        return members;
    }
    std::string_view KindName() const override { return "Presentations"; }

    void Run(const Call& call, Variant& result) override {
        switch (static_cast<MemberId>(call.member.id)) {
            case kAdd: {
                // The argument is optional: left out, it means a window, and number is read only
                // when a value was given. Only an explicit false adds the presentation without
                // one.
                const bool withWindow = !call.args[0].given || call.args[0].number != 0;
                Return<PresentationObject>(result, host_, Host().AddPresentation(withWindow));
                break;
            }
            case kCount:
                SetResult(result, static_cast<std::int32_t>(Host().PresentationCount()));
                break;
            case kItem: {
                const std::size_t open = Host().PresentationCount();
                const std::int32_t index = call.args[0].number;
                if (index < 1 || static_cast<std::size_t>(index) > open)
                    OutOfRange("index", index, open, "indices", "no presentation is open");
                Return<PresentationObject>(result, host_, Host().PresentationAt(static_cast<std::size_t>(index - 1)));
                break;
            }
        }
    }
};

// ---- Application --------------------------------------------------------------

class ApplicationObject final : public HostObject {
public:
    explicit ApplicationObject(std::shared_ptr<HostContext> host) : HostObject(std::move(host)) {
        // Registers this object so that the next CreateApplication hands out the same one while it
        // lives.
        host_->application = this;
    }
    ~ApplicationObject() override {
        // The context may outlive this object, for example while a Presentation is still held.
        // Clearing the pointer makes CreateApplication build a new Application on the same host
        // instead of using a destroyed one.
        if (host_->application == this) host_->application = nullptr;
    }

protected:
    enum MemberId : DISPID { kVisible = 1, kQuit, kPresentations, kActivePresentation };
    const MemberTable& Members() const override {
        static const MemberTable members{
            {"Visible", kVisible, kGet | kPut, {}, ArgKind::Flag},
            {"Quit", kQuit, kMethod, {}},
            {"Presentations", kPresentations, kGet, {}},
            {"ActivePresentation", kActivePresentation, kGet, {}},
        };
        return members;
    }
    std::string_view KindName() const override { return "Application"; }

    void Run(const Call& call, Variant& result) override {
        switch (static_cast<MemberId>(call.member.id)) {
            case kVisible:
                if (call.form == Form::Put)
                    Host().SetVisible(call.args[0].number != 0);
                else
                    SetResultBool(result, Host().Visible());
                break;
            case kQuit: {
                // The host is gone whatever its backend says.
                struct Gone {
                    HostContext& host;
                    // Runs after Quit has returned or thrown, so the backend is not destroyed
                    // while its own Quit is still running.
                    ~Gone() { EndHost(host); }
                } gone{*host_};
                Host().Quit();
                break;
            }
            case kPresentations:
                Return<PresentationsObject>(result, host_);
                break;
            case kActivePresentation: {
                const auto active = Host().ActivePresentation();
                // An empty answer from the backend becomes an error, so the caller does not get an
                // object without a presentation.
                if (!active) throw HostError(E_FAIL, "No presentation is open");
                Return<PresentationObject>(result, host_, *active);
                break;
            }
        }
    }
};

}  // namespace

// Gives the caller the running host's Application, or starts a host when there is none. The caller
// owns the reference put in ppv, which stays null on failure.
HRESULT CreateApplication(const BackendMaker& makeBackend, REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    try {
        std::shared_ptr<HostContext> host = CurrentHost().lock();
        // A server found dead is ended here, so the next test treats it like a host that was quit.
        // gone is tested before the backend is used, because an ended host has none.
        if (host && !host->gone && !host->backend->Running()) EndHost(*host);
        if (!host || host->gone) {
            std::unique_ptr<Backend> backend = makeBackend ? makeBackend() : nullptr;
            // Neither this return nor a throwing maker has touched CurrentHost yet, so a failed
            // start registers no half-built host.
            if (!backend) return E_FAIL;
            host = std::make_shared<HostContext>();
            // Read before the move below, which leaves the local backend pointer empty.
            host->hostName = backend->HostName();
            host->backend = std::move(backend);
            CurrentHost() = host;
        }
        ComRef<IDispatch> application;
        if (host->application) {
            // ComRef takes over a reference without adding one, so the raw pointer needs its own
            // AddRef first. Without it, the ComRef's release would take away a reference that
            // another holder counts on.
            host->application->AddRef();
            application = ComRef<IDispatch>(host->application);
        } else {
            application = ComRef<IDispatch>(new ApplicationObject(host));
        }
        // QueryInterface adds the caller's reference and the local ComRef drops its own on return.
        // If riid is refused, an Application made just now is destroyed, and its new host with it.
        return application->QueryInterface(riid, ppv);
    } catch (const HostError& error) {
        // A HostError may carry a code that does not count as a failure; E_FAIL replaces it, so
        // the caller never sees success with a null ppv.
        return FAILED(error.Code()) ? error.Code() : E_FAIL;
    } catch (...) {
        // The class factory's caller is COM: no exception crosses to it.
        return platform::ole::CodeOfCurrentFailure(E_FAIL);
    }
}

// Reads only the shared state and does not ask the backend. The answer is false before the first
// start, after the last object is released and after EndHost.
bool HostRunning() {
    const auto host = CurrentHost().lock();
    return host && !host->gone;
}

}  // namespace hosts::builtin
