// The five colours of the colour lists, by index, as 0x00BBGGRR.
#pragma once

#include <array>
#include <cstdint>

inline constexpr std::array<std::int32_t, 5> ColorChoices = {
    0x000000FF,  // red
    0x00008000,  // green
    0x00FF0000,  // blue
    0x00000000,  // black
    0x00FFFFFF,  // white
};
