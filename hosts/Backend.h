// Where a presentation host keeps its presentations and slides. The member
// table (the object model answered through IDispatch by name) checks every
// argument and then calls a backend; the built-in model and a running office
// program are two backends behind the same members.
#pragma once

#include "platform/ole/OleAutomation.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace hosts {

// A failure that a member reports through Invoke. With a description it is a
// host exception (DISP_E_EXCEPTION, the description in EXCEPINFO); without
// one, Invoke returns the code bare (as RPC_S_SERVER_UNAVAILABLE after the
// host has gone). Backends throw it; nothing else crosses Invoke.
class HostError : public std::runtime_error {
public:
    HostError(HRESULT code, std::string description)
        : std::runtime_error(description), code_(code), description_(std::move(description)) {}
    HRESULT Code() const noexcept { return code_; }
    const std::string& Description() const noexcept { return description_; }

private:
    HRESULT code_;
    std::string description_;
};

// Identities that stay valid while their presentation is open; never reused
// within one host.
using PresentationId = std::uint64_t;
using SlideId = std::uint64_t;

// Colour-scheme entries, 1 to 8.
enum class SchemeEntry : int {
    Background = 1,
    Foreground = 2,  // text and lines
    Shadow = 3,
    Title = 4,
    Fills = 5,
    Accent = 6,
    AccentAndHyperlink = 7,
    AccentAndFollowedHyperlink = 8,
};

// The backend sees only checked arguments: an open presentation, an index in
// 1..count+1, a known layout, an entry in 1..8, a colour in 0..0xFFFFFF.
// Any of its operations may throw HostError; its description says what went
// wrong, and the member table puts "Kind.Member : " before it.
class Backend {
public:
    virtual ~Backend() = default;

    // The source of the host's exceptions, as EXCEPINFO gives it.
    virtual std::string HostName() const { return "Presentation host"; }

    // Whether the host's server still runs. A host whose server has gone (an
    // office that was killed) is not handed out again: the next
    // CreateApplication starts a new one.
    virtual bool Running() { return true; }
    // Whether the host has ended by itself (its user quit it in its own
    // window): every object of it then answers as a host that has gone.
    // Asked before every call, so it only reads a state.
    virtual bool HasQuit() const { return false; }

    virtual bool Visible() = 0;
    virtual void SetVisible(bool visible) = 0;
    // Closes every presentation and ends the host; the member table then
    // answers every call as a host that has gone.
    virtual void Quit() = 0;

    // Open presentations in the order they were added.
    virtual std::vector<PresentationId> Presentations() = 0;
    // How many are open, and the one at a position (0-based, below that
    // count). The member table asks these rather than for the whole list; a
    // backend that can answer them directly overrides them.
    virtual std::size_t PresentationCount() { return Presentations().size(); }
    virtual PresentationId PresentationAt(std::size_t position) { return Presentations().at(position); }
    // A new presentation, which becomes the active one.
    virtual PresentationId AddPresentation(bool withWindow) = 0;
    virtual std::optional<PresentationId> ActivePresentation() = 0;
    virtual bool IsOpen(PresentationId presentation) = 0;
    virtual std::string Name(PresentationId presentation) = 0;
    // Closes without asking; the most recently added of the rest becomes active.
    virtual void Close(PresentationId presentation) = 0;

    // Slides of an open presentation, in order.
    virtual std::vector<SlideId> Slides(PresentationId presentation) = 0;
    // As with the presentations: how many, the ones at some positions
    // (0-based, each below the count) in the order asked, and where one
    // stands (nothing when it has been deleted).
    virtual std::size_t SlideCount(PresentationId presentation) { return Slides(presentation).size(); }
    virtual std::vector<SlideId> SlidesAt(PresentationId presentation, std::span<const std::size_t> positions) {
        const std::vector<SlideId> all = Slides(presentation);
        std::vector<SlideId> chosen;
        chosen.reserve(positions.size());
        for (const std::size_t position : positions) chosen.push_back(all.at(position));
        return chosen;
    }
    virtual std::optional<std::size_t> PositionOf(PresentationId presentation, SlideId slide) {
        const std::vector<SlideId> all = Slides(presentation);
        const auto at = std::find(all.begin(), all.end(), slide);
        if (at == all.end()) return std::nullopt;
        return static_cast<std::size_t>(at - all.begin());
    }
    // Inserts a slide at position index (1-based) with that layout (1 to 12).
    virtual SlideId AddSlide(PresentationId presentation, int index, int layout) = 0;
    virtual int Layout(PresentationId presentation, SlideId slide) = 0;

    // A colour as 0x00BBGGRR.
    virtual std::int32_t SchemeColor(PresentationId presentation, SlideId slide, SchemeEntry entry) = 0;
    virtual void SetSchemeColor(PresentationId presentation, std::span<const SlideId> slides, SchemeEntry entry,
                                std::int32_t rgb) = 0;
};

}  // namespace hosts
