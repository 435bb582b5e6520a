// The office host's backing: presentations that live in a running
// LibreOffice Impress, driven over a UNO pipe connection. The member table of
// the presentation host answers the same members over this backend as over the
// built-in one; what differs is noted here.
//
// - A new presentation comes with the one slide the office gives every new
//   Impress document (the built-in host's has none).
// - Colour entry 1 is the page background, entry 2 the colour of all text on
//   the slide (text shapes, placeholders, text in groups) but the titles,
//   entry 4 the titles' text; the other entries are kept here and read back.
// - Visible shows or hides the windows of the presentations made with a
//   window. With no display the office runs headless: Visible is remembered
//   but shows nothing.
// - Letting go without Quit: an office whose windows were shown stays open
//   for the user; one that was never shown, or runs headless, is closed,
//   since nothing could reach it any more. So it is when the program ends
//   by any other road, kill -9 included (the office's guard, OfficeProcess).
// - Every call into the office runs on a thread of its own while the
//   caller's thread waits through OfficeOptions::wait. A call the user stops
//   waiting for fails with RPC_E_CALL_CANCELED, and the office is then gone
//   for this host (the next start makes a new one). The liveness check and
//   the shutdown have bounds of their own.
#pragma once

#include "hosts/Backend.h"
#include "platform/vcl/HostCallWait.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hosts::office {

struct OfficeOptions {
    // The folder of the offices' profiles, created on first use; empty: DefaultProfilesDir().
    std::string profilesDir;
    // The office's program; empty: soffice of the installation this library was built against.
    std::string program;
    // How long the office may take from its start to the first answer.
    std::chrono::milliseconds startTimeout{30000};
    // Empty: headless when there is no display. Tests pin it.
    std::optional<bool> headless;
    // The scheme every slide starts with, entries 1 to 8 as 0x00BBGGRR: the
    // built-in host's (hosts::builtin::MemoryBackend::kStandardScheme), passed in so
    // that this library needs none of the built-in host's code.
    std::array<std::int32_t, 8> standardScheme{};
    // How the calling thread waits for a call that the office has not yet
    // answered; empty: it blocks until the answer (or a bound) comes.
    THostCallWait wait;
    // The module of the page job, loaded into the office so that a change
    // to many pages is one call (hosts/office/InsideOffice.h); empty, or one
    // the office cannot load: each call is made from here.
    std::string pageJobModule;
};

class OfficeBackend final : public hosts::Backend {
public:
    // Starts an office and connects to it. Throws hosts::HostError with
    // kServerExecFailure and a description when it cannot be started or does
    // not answer within the start time-out.
    explicit OfficeBackend(OfficeOptions options = {});
    ~OfficeBackend() override;

    std::string HostName() const override { return "Presentation host (LibreOffice Impress)"; }

    bool Running() override;
    bool Visible() override;
    void SetVisible(bool visible) override;
    void Quit() override;

    std::vector<hosts::PresentationId> Presentations() override;
    hosts::PresentationId AddPresentation(bool withWindow) override;
    std::optional<hosts::PresentationId> ActivePresentation() override;
    bool IsOpen(hosts::PresentationId presentation) override;
    std::string Name(hosts::PresentationId presentation) override;
    void Close(hosts::PresentationId presentation) override;

    std::vector<hosts::SlideId> Slides(hosts::PresentationId presentation) override;
    // From the page map, without a list of every slide.
    std::size_t SlideCount(hosts::PresentationId presentation) override;
    std::vector<hosts::SlideId> SlidesAt(hosts::PresentationId presentation,
                                         std::span<const std::size_t> positions) override;
    hosts::SlideId AddSlide(hosts::PresentationId presentation, int index, int layout) override;
    int Layout(hosts::PresentationId presentation, hosts::SlideId slide) override;

    std::int32_t SchemeColor(hosts::PresentationId presentation, hosts::SlideId slide,
                             hosts::SchemeEntry entry) override;
    void SetSchemeColor(hosts::PresentationId presentation, std::span<const hosts::SlideId> slides,
                        hosts::SchemeEntry entry, std::int32_t rgb) override;

    class Impl;

private:
    // The tests' reader of what the office itself holds.
    friend class OfficeInspector;
    std::unique_ptr<Impl> impl_;
};

}  // namespace hosts::office
