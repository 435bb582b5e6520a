// Texts in UTF-8 and in UTF-16 that each stand for the other, malformed ones
// included, which every conversion between the two must agree on.
#pragma once

#include "tests/ole/TestObjects.h"

#include <algorithm>
#include <ostream>
#include <string>

namespace oletest {

// The text with each run of U+FFFD made one.
inline OleText CollapseReplacements(OleText text) {
    auto twoReplacements = [](OLECHAR a, OLECHAR b) { return a == 0xFFFD && b == 0xFFFD; };
    text.erase(std::unique(text.begin(), text.end(), twoReplacements), text.end());
    return text;
}

struct Utf8Case {
    const char* what;
    std::string narrow;
    OleText wide;
};

inline void PrintTo(const Utf8Case& c, std::ostream* out) {
    *out << c.what;
}

inline const Utf8Case kUtf8Cases[] = {
    {"ASCII", "PowerPoint.Application", OLESTR("PowerPoint.Application")},
    {"Cyrillic", "Изменить слайды", OLESTR("Изменить слайды")},
    {"supplementary plane", "a\xF0\x9F\x98\x80z", OLESTR("a\U0001F600z")},
    {"largest code point", "\xF4\x8F\xBF\xBF", OLESTR("\U0010FFFF")},
    {"embedded zero", std::string("a\0b", 3), OleText(OLESTR("a\0b"), 3)},
    {"lone continuation byte", "a\x80z", OLESTR("a\uFFFDz")},
    {"overlong slash", "\xC0\xAF", OLESTR("\uFFFD\uFFFD")},
    {"overlong three-byte form", "\xE0\x80\xAF", OLESTR("\uFFFD\uFFFD\uFFFD")},
    {"encoded surrogate", "\xED\xA0\x80", OLESTR("\uFFFD\uFFFD\uFFFD")},
    {"above U+10FFFF", "\xF4\x90\x80\x80", OLESTR("\uFFFD\uFFFD\uFFFD\uFFFD")},
    {"byte that never begins", "\xF5x\xFF", OLESTR("\uFFFDx\uFFFD")},
    {"truncated in the middle", "a\xE2\x82z", OLESTR("a\uFFFDz")},
    {"truncated at the end", "ok\xF0\x9F\x98", OLESTR("ok\uFFFD")},
    {"Windows-1251 bytes are not UTF-8", "\xcf\xf0\xe8", OLESTR("\uFFFD\uFFFD\uFFFD")},
};

// From UTF-16: a lone surrogate becomes U+FFFD.
struct Utf16Case {
    const char* what;
    OleText wide;
    std::string narrow;
};

inline const Utf16Case kUtf16Cases[] = {
    {"ASCII", OLESTR("Quit"), "Quit"},
    {"Cyrillic", OLESTR("Создать окно"), "Создать окно"},
    {"supplementary plane", OLESTR("\U0001F600"), "\xF0\x9F\x98\x80"},
    {"embedded zero", OleText(OLESTR("a\0b"), 3), std::string("a\0b", 3)},
    {"lone high surrogate", OleText{u'a', 0xD83D, u'z'}, "a\xEF\xBF\xBDz"},
    {"lone low surrogate", OleText{0xDE00}, "\xEF\xBF\xBD"},
    {"high surrogate at the end", OleText{u'a', 0xD83D}, "a\xEF\xBF\xBD"},
    {"surrogates in the wrong order", OleText{0xDE00, 0xD83D}, "\xEF\xBF\xBD\xEF\xBF\xBD"},
};

}  // namespace oletest
