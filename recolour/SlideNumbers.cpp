#include "recolour/SlideNumbers.h"

#include <string>

namespace {

[[noreturn]] void RaiseNotAnInteger(std::string_view piece) {
    throw EConvertError("'" + std::string(piece) + "' is not a valid integer value");
}

// The value of a hexadecimal digit, or -1 when the character is none.
int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Refuses a number past the last slot where it would be stored: dropping it would report
// a failure as success, and there is no slot to write it to.
void Store(SlideNumbers& slots, std::size_t& counter, std::int32_t number) {
    if (counter == slots.size())
        throw Exception("No more than " + std::to_string(slots.size()) + " slide numbers can be given");
    slots[counter] = Variant::FromInt(number);
    ++counter;
}

Variant Pack(SlideNumbers& slots) {
    SAFEARRAYBOUND bound{static_cast<ULONG>(slots.size()), 0};
    SAFEARRAY* array = SafeArrayCreate(VT_VARIANT, 1, &bound);
    if (array == nullptr) throw EVariantError("Error creating variant or safe array");
    // Owned from here on, so a failed copy below still destroys the array.
    Variant selection = Variant::AttachArray(VT_VARIANT, array);
    for (LONG index = 0; index < static_cast<LONG>(slots.size()); ++index) {
        // A VARIANT array stores its own copy of each slot.
        OleCheck(SafeArrayPutElement(array, &index, &slots[static_cast<std::size_t>(index)].Get()));
    }
    return selection;
}

}  // namespace

std::int32_t ParseInteger(std::string_view piece) {
    const char* at = piece.data();
    const char* const end = at + piece.size();
    bool negative = false;
    bool hexadecimal = false;
    // A piece that starts with a digit other than 0, as most do, has no
    // blanks, sign or prefix to look for.
    if (at == end || static_cast<unsigned char>(*at) - unsigned('1') > 8) {
        while (at != end && *at == ' ') ++at;
        if (at != end && (*at == '-' || *at == '+')) {
            negative = *at == '-';
            ++at;
        }
        if (at != end && (*at == '$' || *at == 'x' || *at == 'X')) {
            hexadecimal = true;
            at += 1;
        } else if (end - at >= 2 && at[0] == '0' && (at[1] == 'x' || at[1] == 'X')) {
            hexadecimal = true;
            at += 2;
        }
        if (at == end) RaiseNotAnInteger(piece);
    }

    std::uint64_t value = 0;
    if (!hexadecimal) {
        // Leading zeros add nothing. Nine digits after them cannot pass 32
        // bits, so only a tenth is checked against the limit (decimal goes
        // one further below zero than above it), and an eleventh is too many.
        while (at != end && *at == '0') ++at;
        const char* const unchecked = end - at > 9 ? at + 9 : end;
        std::uint32_t small = 0;
        for (; at != unchecked; ++at) {
            const unsigned digit = static_cast<unsigned char>(*at) - unsigned('0');
            if (digit > 9) RaiseNotAnInteger(piece);
            small = small * 10 + digit;
        }
        value = small;
        if (at != end) {
            const unsigned digit = static_cast<unsigned char>(*at) - unsigned('0');
            const std::uint64_t limit = negative ? 0x80000000u : 0x7FFFFFFFu;
            if (digit > 9 || end - at > 1) RaiseNotAnInteger(piece);
            value = value * 10 + digit;
            if (value > limit) RaiseNotAnInteger(piece);
        }
    } else {
        // Hexadecimal takes any 32 bits.
        for (; at != end; ++at) {
            const int digit = HexDigitValue(*at);
            if (digit < 0) RaiseNotAnInteger(piece);
            value = value * 16 + static_cast<unsigned>(digit);
            if (value > 0xFFFFFFFFu) RaiseNotAnInteger(piece);
        }
    }

    // Two's complement with wrap-around: -$1 is -1, -$FFFFFFFF is 1, -$80000000 stays the lowest value.
    std::uint32_t bits = static_cast<std::uint32_t>(value);
    if (negative) bits = 0u - bits;
    return static_cast<std::int32_t>(bits);
}

Variant BuildSlideNumbers(std::string_view text) {
    SlideNumbers slots;
    std::size_t counter = 0;
    std::string_view remainder = text;
    for (std::size_t comma = remainder.find(','); comma != std::string_view::npos; comma = remainder.find(',')) {
        Store(slots, counter, ParseInteger(remainder.substr(0, comma)));
        remainder.remove_prefix(comma + 1);
    }
    if (!remainder.empty()) Store(slots, counter, ParseInteger(remainder));
    return Pack(slots);
}
