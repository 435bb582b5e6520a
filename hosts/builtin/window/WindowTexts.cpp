/*
 * Builds the window's Russian caption and status line from a presentation name and a slide count,
 * an empty name standing for none shown.
 */
#include "hosts/builtin/window/WindowTexts.h"

namespace hosts::builtin::window {

std::string CaptionFor(const std::string& presentation) {
    return presentation.empty() ? "Презентации" : presentation + " — Презентации";
}

std::string StatusFor(const std::string& presentation, std::size_t slides) {
    return presentation.empty() ? "Готово" : presentation + " · " + SlideCountText(slides);
}

std::string SlideCountText(std::size_t count) {
    // One for 1, 21, 101; a few for 2-4, 22-24; many for the rest, 11-14 among them.
    const std::size_t lastTwo = count % 100, last = count % 10;
    const char* word = "слайдов";
    // Only the last two digits count: 111 leaves 11 and keeps the default word, 121 leaves 21 and
    // ends in 1.
    if (lastTwo < 11 || lastTwo > 14) {
        if (last == 1)
            word = "слайд";
        else if (last >= 2 && last <= 4)
            word = "слайда";
    }
    return std::to_string(count) + " " + word;
}

}  // namespace hosts::builtin::window
