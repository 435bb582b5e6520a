// The texts of both of the built-in host's windows outside the slides: the
// caption, the status line, the slide count with the word as Russian bends
// it for the number. UTF-8.
#pragma once

#include <cstddef>
#include <string>

namespace hosts::builtin::window {

// "Презентации", or "Presentation1 — Презентации" with one shown.
std::string CaptionFor(const std::string& presentation);
// "Presentation1 · 11 слайдов" for the one shown; "Готово" with none.
std::string StatusFor(const std::string& presentation, std::size_t slides);
// "1 слайд", "3 слайда", "11 слайдов", "21 слайд".
std::string SlideCountText(std::size_t count);

}  // namespace hosts::builtin::window
