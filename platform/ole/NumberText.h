// Numbers as VariantChangeType reads them: from a value of any numeric type,
// or from text in a locale's notation. Internal to the OLE layer.
#pragma once

#include "platform/ole/OleAutomation.h"

#include <optional>
#include <string_view>

namespace platform::ole::detail {

using UInt128 = unsigned __int128;

// Exact: ±magnitude / 10^scale (a magnitude below 2^96, a scale of 0 to 28,
// as a DECIMAL holds it); otherwise the double real.
struct Number {
    bool exact = true;
    bool negative = false;
    UInt128 magnitude = 0;
    int scale = 0;
    double real = 0;
    // Written in hexadecimal or octal: a signed type of n bits takes the
    // values from 2^(n-1) to 2^n - 1 as its negative ones (&HFFFFFFFF is -1).
    bool radix = false;
    // A text beyond even a double's range.
    bool tooLarge = false;
};

// A locale's decimal separator and the separator of its thousands.
struct Separators {
    char16_t decimal;
    char16_t thousands;
};
inline constexpr Separators kInvariantSeparators{u'.', u','};

// Those of lcid: LOCALE_USER_DEFAULT, LOCALE_SYSTEM_DEFAULT and 0 are the
// user's (the environment's locale; POSIX's has the invariant ones), and a
// few languages are known by their primary language; any other is the user's.
Separators SeparatorsOf(LCID lcid);

// Text as a number: blanks around it; a sign before it or after it (blanks
// between), or parentheses for a negative one; digits with the thousands
// separator among those before the decimal separator; an exponent (e or E,
// a sign, digits); or &H and &O for hexadecimal and octal. nullopt for
// anything else, an empty text included.
std::optional<Number> ReadNumber(std::u16string_view text, Separators separators);
std::optional<Number> ReadNumber(const char* text, Separators separators);

}  // namespace platform::ole::detail
