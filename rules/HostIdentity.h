// Who the presentation host is to COM, on every system: the ProgID that the
// program asks for and our hosts answer, and the one class of ours behind it
// (the Linux class registry and the Windows server's registration alike).
#pragma once

#include "platform/ole/OleAutomation.h"

#include <cstddef>
#include <stdexcept>

namespace rules {

inline constexpr OLECHAR kHostProgId[] = OLESTR("PowerPoint.Application");
// The ProgID of our class itself, which no other program has: it stays
// registered where "PowerPoint.Application" is left to a real program.
inline constexpr OLECHAR kHostOwnProgId[] = OLESTR("Slideremote.Host");

// Our own class, never the real host's. The build reads it from this line
// for the installer's check (rules/CMakeLists.txt).
inline constexpr OLECHAR kHostClsidText[] = OLESTR("{0B6F61D6-46CA-47B6-B77A-702788C5B805}");

namespace detail {

// The value of the hexadecimal digits text[at] to text[at + count - 1].
constexpr unsigned long HexAt(const OLECHAR* text, std::size_t at, std::size_t count) {
    unsigned long value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        const OLECHAR c = text[i];
        unsigned digit = 0;
        if (c >= '0' && c <= '9') {
            digit = static_cast<unsigned>(c - '0');
        } else if (c >= 'A' && c <= 'F') {
            digit = static_cast<unsigned>(c - 'A' + 10);
        } else {
            throw std::invalid_argument("not an upper-case hexadecimal digit");
        }
        value = value * 16 + digit;
    }
    return value;
}

constexpr unsigned char ByteAt(const OLECHAR* text, std::size_t at) {
    return static_cast<unsigned char>(HexAt(text, at, 2));
}

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" as a CLSID; a text of another
// shape does not compile.
constexpr CLSID ClsidFromText(const OLECHAR (&text)[39]) {
    for (const std::size_t at : {9u, 14u, 19u, 24u})
        if (text[at] != '-') throw std::invalid_argument("not a class id");
    if (text[0] != '{' || text[37] != '}') throw std::invalid_argument("not a class id");
    return CLSID{static_cast<decltype(CLSID::Data1)>(HexAt(text, 1, 8)),
                 static_cast<decltype(CLSID::Data2)>(HexAt(text, 10, 4)),
                 static_cast<decltype(CLSID::Data3)>(HexAt(text, 15, 4)),
                 {ByteAt(text, 20), ByteAt(text, 22), ByteAt(text, 25), ByteAt(text, 27), ByteAt(text, 29),
                  ByteAt(text, 31), ByteAt(text, 33), ByteAt(text, 35)}};
}

}  // namespace detail

inline constexpr CLSID kHostClsid = detail::ClsidFromText(kHostClsidText);

}  // namespace rules
