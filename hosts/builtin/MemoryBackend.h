// The built-in model: presentations and slides kept in memory. Whoever shows
// them (the host's window) registers an observer and is told after every change.
#pragma once

#include "hosts/Backend.h"
#include "hosts/builtin/SlideList.h"

#include <array>
#include <functional>
#include <map>

namespace hosts::builtin {

class MemoryBackend : public Backend {
public:
    using SlideState = hosts::builtin::SlideState;
    struct PresentationState {
        PresentationId id;
        std::string name;
        bool withWindow;
        SlideList slides;
    };

    // The scheme a new slide starts with: white background, black text.
    static const std::array<std::int32_t, 8> kStandardScheme;

    // What one change was, for an observer that follows the model piece by piece.
    struct Change {
        enum class Kind {
            PresentationAdded,   // at the end of State(), and made the active one
            PresentationClosed,  // it stood at position; another may be active now
            Activated,           // presentation is the active one now
            SlideAdded,          // to presentation, at position
            SlidesRecoloured,    // slides of presentation
            VisibilityChanged,
            Quit,
        };
        Kind kind;
        PresentationId presentation = 0;
        std::size_t position = 0;
        std::span<const SlideId> slides = {};  // valid while the observer is told
    };

    using Observer = std::function<void()>;
    using ChangeObserver = std::function<void(const Change&)>;
    using ObserverId = int;

    MemoryBackend() = default;
    ~MemoryBackend() override = default;

    // Called after every change, in the order added. An observer may remove
    // itself or others while it is told.
    ObserverId AddObserver(Observer observer);
    ObserverId AddObserver(ChangeObserver observer);
    void RemoveObserver(ObserverId id);

    // What the host holds now, for whoever shows it: the open presentations
    // in the order they were added.
    const std::vector<PresentationState>& State() const { return presentations_; }
    // An open presentation, or null.
    const PresentationState* Find(PresentationId presentation) const;
    // Its position in State(), or nothing when it is not open.
    std::optional<std::size_t> PresentationPosition(PresentationId presentation) const;
    bool HasQuit() const override { return quit_; }
    bool Running() override { return !quit_; }
    // Makes an open presentation the active one (a user choosing its window).
    void Activate(PresentationId presentation);

    std::string HostName() const override { return "Slideremote built-in presentation host"; }
    bool Visible() override { return visible_; }
    void SetVisible(bool visible) override;
    void Quit() override;
    std::vector<PresentationId> Presentations() override;
    std::size_t PresentationCount() override { return presentations_.size(); }
    PresentationId PresentationAt(std::size_t position) override { return presentations_.at(position).id; }
    PresentationId AddPresentation(bool withWindow) override;
    std::optional<PresentationId> ActivePresentation() override { return active_; }
    bool IsOpen(PresentationId presentation) override { return Find(presentation) != nullptr; }
    std::string Name(PresentationId presentation) override;
    void Close(PresentationId presentation) override;
    std::vector<SlideId> Slides(PresentationId presentation) override;
    std::size_t SlideCount(PresentationId presentation) override { return Open(presentation).slides.size(); }
    std::vector<SlideId> SlidesAt(PresentationId presentation, std::span<const std::size_t> positions) override;
    std::optional<std::size_t> PositionOf(PresentationId presentation, SlideId slide) override;
    SlideId AddSlide(PresentationId presentation, int index, int layout) override;
    int Layout(PresentationId presentation, SlideId slide) override;
    std::int32_t SchemeColor(PresentationId presentation, SlideId slide, SchemeEntry entry) override;
    void SetSchemeColor(PresentationId presentation, std::span<const SlideId> slides, SchemeEntry entry,
                        std::int32_t rgb) override;

private:
    PresentationState* Lookup(PresentationId presentation);
    PresentationState& Open(PresentationId presentation);
    SlideState& SlideOf(PresentationId presentation, SlideId slide);
    void Changed(const Change& change);

    // Ordered by identity, which is the order of adding.
    std::vector<PresentationState> presentations_;
    mutable std::size_t lastFound_ = 0;  // where Find found one last
    std::optional<PresentationId> active_;
    bool visible_ = false;
    bool quit_ = false;
    PresentationId nextPresentation_ = 1;
    SlideId nextSlide_ = 1;
    std::map<ObserverId, ChangeObserver> observers_;
    ObserverId nextObserver_ = 1;
};

}  // namespace hosts::builtin
