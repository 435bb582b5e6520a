// Names compared without regard to ASCII case, as the system compares member
// names: only A to Z fold; every other character, Cyrillic letters among them,
// stands for itself. (ProgIDs fold in every script, as registry keys do: the
// class registry's own rule.)
#pragma once

#include <cstddef>
#include <string_view>

namespace rules {

// The character's code: a narrow character as the byte it is.
constexpr char32_t CodeOf(char c) {
    return static_cast<unsigned char>(c);
}
constexpr char32_t CodeOf(char16_t c) {
    return c;
}
constexpr char32_t CodeOf(wchar_t c) {
    return static_cast<char32_t>(c);
}

constexpr char32_t AsciiLower(char32_t c) {
    return (c >= U'A' && c <= U'Z') ? c - U'A' + U'a' : c;
}

template <class A, class B>
constexpr bool SameIgnoringAsciiCase(std::basic_string_view<A> a, std::basic_string_view<B> b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(CodeOf(a[i])) != AsciiLower(CodeOf(b[i]))) return false;
    return true;
}

// The same for a zero-terminated text, as a member name reaches
// GetIDsOfNames: compared as it is read, without measuring it first.
template <class A, class B>
constexpr bool SameIgnoringAsciiCase(const A* zeroTerminated, std::basic_string_view<B> b) {
    std::size_t i = 0;
    for (; i < b.size(); ++i)
        if (zeroTerminated[i] == 0 || AsciiLower(CodeOf(zeroTerminated[i])) != AsciiLower(CodeOf(b[i]))) return false;
    return zeroTerminated[i] == 0;
}

}  // namespace rules
