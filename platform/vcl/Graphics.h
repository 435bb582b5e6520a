// A window font as a layout gives it.
#pragma once

#include <string>

struct TFont {
    std::string Name;
    // Negative: the character height in pixels, without the internal leading.
    int Height = 0;
    // The character set whose face is asked for: 1 (DEFAULT_CHARSET) is the
    // system's ANSI code page's, 204 (RUSSIAN_CHARSET) the Cyrillic one.
    int Charset = 1;
};
