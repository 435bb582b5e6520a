#include "platform/ole/NumberText.h"

#include <langinfo.h>
#include <locale.h>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <string>

namespace platform::ole::detail {
namespace {

constexpr UInt128 kDecimalLimit = static_cast<UInt128>(1) << 96;
constexpr int kMaxScale = 28;
constexpr std::size_t kMaxDigits = 29;

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\u00A0';
}

// The first character of a UTF-8 text, or fallback for an empty one.
char16_t FirstCharacter(const char* utf8, char16_t fallback) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8);
    if (bytes == nullptr || bytes[0] == 0) return fallback;
    if (bytes[0] < 0x80) return bytes[0];
    if ((bytes[0] & 0xE0) == 0xC0 && bytes[1] != 0)
        return static_cast<char16_t>(((bytes[0] & 0x1F) << 6) | (bytes[1] & 0x3F));
    if ((bytes[0] & 0xF0) == 0xE0 && bytes[1] != 0 && bytes[2] != 0)
        return static_cast<char16_t>(((bytes[0] & 0x0F) << 12) | ((bytes[1] & 0x3F) << 6) | (bytes[2] & 0x3F));
    return fallback;
}

Separators UserSeparators() {
    static const Separators separators = [] {
        Separators found = kInvariantSeparators;
        const locale_t user = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
        if (user == static_cast<locale_t>(nullptr)) return found;
        found.decimal = FirstCharacter(nl_langinfo_l(RADIXCHAR, user), u'.');
        found.thousands = FirstCharacter(nl_langinfo_l(THOUSEP, user), u',');
        if (found.thousands == found.decimal) found.thousands = found.decimal == u',' ? u'.' : u',';
        freelocale(user);
        return found;
    }();
    return separators;
}

std::optional<Number> Radix(std::u16string_view digits, unsigned radix, bool negative) {
    if (digits.empty()) return std::nullopt;
    UInt128 value = 0;
    for (const char16_t c : digits) {
        unsigned digit = 0;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            return std::nullopt;
        if (digit >= radix) return std::nullopt;
        value = value * radix + digit;
        if (value >= kDecimalLimit) return std::nullopt;
    }
    Number number;
    number.negative = negative && value != 0;
    number.magnitude = value;
    number.radix = true;
    return number;
}

}  // namespace

Separators SeparatorsOf(LCID lcid) {
    if (lcid == LOCALE_INVARIANT) return kInvariantSeparators;
    switch (lcid & 0x3FF) {
        case 0x09:  // English
            return {u'.', u','};
        case 0x07:  // German
        case 0x0A:  // Spanish
        case 0x10:  // Italian
        case 0x13:  // Dutch
            return {u',', u'.'};
        case 0x19:  // Russian
        case 0x22:  // Ukrainian
            return {u',', u'\u00A0'};
        default:
            return UserSeparators();
    }
}

std::optional<Number> ReadNumber(std::u16string_view text, Separators separators) {
    std::size_t at = 0;
    std::size_t end = text.size();
    while (at < end && IsBlank(text[at])) ++at;
    while (end > at && IsBlank(text[end - 1])) --end;
    text = text.substr(at, end - at);
    if (text.empty()) return std::nullopt;

    bool negative = false;
    if (text[0] == u'(' && text.back() == u')') {
        negative = true;
        text = text.substr(1, text.size() - 2);
    } else if (text[0] == u'+' || text[0] == u'-') {
        negative = text[0] == u'-';
        text = text.substr(1);
    } else if (text.back() == u'+' || text.back() == u'-') {
        negative = text.back() == u'-';
        text = text.substr(0, text.size() - 1);
    }
    at = 0;
    end = text.size();
    while (at < end && IsBlank(text[at])) ++at;
    while (end > at && IsBlank(text[end - 1])) --end;
    text = text.substr(at, end - at);
    std::size_t i = 0;
    if (text.size() > 2 && text[0] == u'&') {
        const char16_t kind = text[1];
        if (kind == u'H' || kind == u'h') return Radix(text.substr(2), 16, negative);
        if (kind == u'O' || kind == u'o') return Radix(text.substr(2), 8, negative);
        return std::nullopt;
    }

    std::string digits;  // significant ones, without leading zeros
    bool anyDigit = false;
    bool inFraction = false;
    long long exponent = 0;  // of the last digit kept
    for (; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c >= u'0' && c <= u'9') {
            anyDigit = true;
            if (digits.empty() && c == u'0') {
                if (inFraction) --exponent;
                continue;
            }
            if (digits.size() < kMaxDigits + 1) {
                digits.push_back(static_cast<char>(c));
                if (inFraction) --exponent;
            } else if (!inFraction) {
                ++exponent;  // digits past what is kept only scale the number
            }
        } else if (c == separators.decimal && !inFraction) {
            inFraction = true;
        } else if (c == separators.thousands && !inFraction && anyDigit) {
            continue;
        } else {
            break;
        }
    }
    if (!anyDigit) return std::nullopt;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negativeExponent = text[i++] == u'-';
        if (i >= text.size()) return std::nullopt;
        long long written = 0;
        for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
            if (written < 100000) written = written * 10 + (text[i] - u'0');
        exponent += negativeExponent ? -written : written;
    }
    if (i != text.size()) return std::nullopt;

    Number number;
    number.negative = negative && !digits.empty();
    if (digits.empty()) return number;
    // Zeros at the end of the fraction say nothing: 1.50 is 1.5.
    while (exponent < 0 && digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
        ++exponent;
    }
    UInt128 magnitude = 0;
    for (const char d : digits) magnitude = magnitude * 10 + static_cast<unsigned>(d - '0');
    long long scale = -exponent;
    while (scale < 0 && magnitude < kDecimalLimit) {
        magnitude *= 10;
        ++scale;
    }
    if (digits.size() <= kMaxDigits && scale >= 0 && scale <= kMaxScale && magnitude < kDecimalLimit) {
        number.magnitude = magnitude;
        number.scale = static_cast<int>(scale);
        return number;
    }
    // Beyond a DECIMAL: the double nearest to it.
    const std::string written = (negative ? "-" : "") + digits + "e" + std::to_string(exponent);
    number.exact = false;
    number.real = std::strtod(written.c_str(), nullptr);
    number.tooLarge = !std::isfinite(number.real);
    return number;
}

std::optional<Number> ReadNumber(const char* text, Separators separators) {
    std::u16string wide;
    for (const char* c = text; *c != '\0'; ++c) wide.push_back(static_cast<unsigned char>(*c));
    return ReadNumber(wide, separators);
}

}  // namespace platform::ole::detail
