// The built-in model: presentations and slides kept in memory. Whoever shows
// them (the host's window) registers an observer and is told after every change.
#pragma once

#include "Backend.h"

#include <array>
#include <functional>
#include <map>

namespace pphost {

class MemoryBackend : public Backend {
public:
    struct SlideState {
        SlideId id;
        int layout;
        std::array<std::int32_t, 8> colors;  // scheme entries 1 to 8, as 0x00BBGGRR
    };
    struct PresentationState {
        PresentationId id;
        std::string name;
        bool withWindow;
        std::vector<SlideState> slides;
    };

    // The scheme a new slide starts with: white background, black text.
    static const std::array<std::int32_t, 8> kStandardScheme;

    using Observer = std::function<void()>;
    using ObserverId = int;

    MemoryBackend() = default;
    ~MemoryBackend() override = default;

    // Called after every change, in the order added. An observer may remove
    // itself or others while it is told.
    ObserverId AddObserver(Observer observer);
    void RemoveObserver(ObserverId id);

    // What the host holds now, for whoever shows it.
    const std::vector<PresentationState>& State() const { return presentations_; }
    bool HasQuit() const { return quit_; }
    // Makes an open presentation the active one (a user choosing its window).
    void Activate(PresentationId presentation);

    std::string HostName() const override { return "Slideremote built-in presentation host"; }
    bool Visible() override { return visible_; }
    void SetVisible(bool visible) override;
    void Quit() override;
    std::vector<PresentationId> Presentations() override;
    PresentationId AddPresentation(bool withWindow) override;
    std::optional<PresentationId> ActivePresentation() override { return active_; }
    bool IsOpen(PresentationId presentation) override { return Find(presentation) != nullptr; }
    std::string Name(PresentationId presentation) override;
    void Close(PresentationId presentation) override;
    std::vector<SlideId> Slides(PresentationId presentation) override;
    SlideId AddSlide(PresentationId presentation, int index, int layout) override;
    int Layout(PresentationId presentation, SlideId slide) override;
    std::int32_t SchemeColor(PresentationId presentation, SlideId slide, SchemeEntry entry) override;
    void SetSchemeColor(PresentationId presentation, std::span<const SlideId> slides, SchemeEntry entry,
                        std::int32_t rgb) override;

private:
    PresentationState* Find(PresentationId presentation);
    PresentationState& Open(PresentationId presentation);
    SlideState& SlideOf(PresentationId presentation, SlideId slide);
    void Changed();

    std::vector<PresentationState> presentations_;
    std::optional<PresentationId> active_;
    bool visible_ = false;
    bool quit_ = false;
    PresentationId nextPresentation_ = 1;
    SlideId nextSlide_ = 1;
    std::map<ObserverId, Observer> observers_;
    ObserverId nextObserver_ = 1;
};

}  // namespace pphost
