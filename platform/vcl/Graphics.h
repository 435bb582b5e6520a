// A window font as a layout gives it.
#pragma once

#include <string>

struct TFont {
    std::string Name;
    // Negative: the character height in pixels, without the internal leading.
    int Height = 0;
};
