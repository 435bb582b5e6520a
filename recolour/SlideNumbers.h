// The typed slide numbers: a comma-separated text turned into eleven slots and
// packed as the slide selection that the host's Range takes.
#pragma once

#include "automation/OleErrors.h"
#include "automation/Variant.h"

#include <array>
#include <cstdint>
#include <string_view>

// A piece of text that is not an integer.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// The slide selection could not be made.
class EVariantError : public Exception {
public:
    using Exception::Exception;
};

constexpr std::size_t SlideSlotCount = 11;
using SlideNumbers = std::array<Variant, SlideSlotCount>;

// One piece as a signed 32-bit integer; raises EConvertError
// "'<piece>' is not a valid integer value".
std::int32_t ParseInteger(std::string_view piece);

// Splits text at commas, converts each piece and returns the selection: a
// VT_ARRAY|VT_VARIANT of SlideSlotCount elements. Raises the failure of the
// first bad piece, an Exception "No more than <SlideSlotCount> slide numbers
// can be given" for a number past the last slot, or EVariantError when the
// array cannot be made.
Variant BuildSlideNumbers(std::string_view text);
