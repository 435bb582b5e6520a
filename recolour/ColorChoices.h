// The five colours of the colour lists: one row for each item of both lists,
// in the lists' order, with the item's text and its colour as 0x00BBGGRR.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

struct ColorChoice {
    const char* name;  // the item's text, UTF-8
    std::int32_t colour;
};

inline constexpr std::array<ColorChoice, 5> ColorChoiceRows = {{
    {"Красный", 0x000000FF},  // red
    {"Зелёный", 0x00008000},  // green: 128 in its green byte, not 255
    {"Синий", 0x00FF0000},    // blue
    {"Чёрный", 0x00000000},   // black
    {"Белый", 0x00FFFFFF},    // white
}};

// ColorChoices[index]: the colour that the item at index stands for.
inline constexpr std::array<std::int32_t, ColorChoiceRows.size()> ColorChoices = [] {
    std::array<std::int32_t, ColorChoiceRows.size()> colours{};
    for (std::size_t row = 0; row < ColorChoiceRows.size(); ++row) colours[row] = ColorChoiceRows[row].colour;
    return colours;
}();
