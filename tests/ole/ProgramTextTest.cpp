// The program's one conversion between its UTF-8 and UTF-16 (TextConversion.h):
// every form it hands out for the same text agrees, whatever the text.
#include "platform/ole/OleOwners.h"
#include "platform/ole/TextConversion.h"
#include "tests/ole/TestObjects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>

namespace {

using oletest::UnderWine;

// The text with each run of U+FFFD made one: Wine 8 replaces some ill-formed
// sequences with fewer U+FFFD than one for each maximal subpart.
OleString CollapseReplacements(OleString text) {
    auto twoReplacements = [](OLECHAR a, OLECHAR b) { return a == 0xFFFD && b == 0xFFFD; };
    text.erase(std::unique(text.begin(), text.end(), twoReplacements), text.end());
    return text;
}

OleString Repeated(const OleString& piece, std::size_t times) {
    OleString out;
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
}

std::string Repeated(const std::string& piece, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
}

// A text that is well formed both ways, so that each direction gives the other.
struct RoundTripCase {
    const char* what;
    std::string narrow;
    OleString wide;
};

const RoundTripCase kRoundTripCases[] = {
    {"empty", "", OleString()},
    {"one ASCII character", "Q", OLESTR("Q")},
    {"ASCII", "PowerPoint.Application", OLESTR("PowerPoint.Application")},
    {"Cyrillic", "Изменить слайды", OLESTR("Изменить слайды")},
    {"supplementary plane", "a\xF0\x9F\x98\x80z", OLESTR("a\U0001F600z")},
    {"largest code point", "\xF4\x8F\xBF\xBF", OLESTR("\U0010FFFF")},
    {"embedded zero", std::string("a\0b", 3), OleString(OLESTR("a\0b"), 3)},
    // Around the on-stack room of a member name: 63 units and the terminator fit.
    {"ASCII of 63 characters", std::string(63, 'x'), OleString(63, OLECHAR('x'))},
    {"ASCII of 64 characters", std::string(64, 'x'), OleString(64, OLECHAR('x'))},
    {"Cyrillic of 63 units", Repeated(std::string("ж"), 63), Repeated(OleString(OLESTR("ж")), 63)},
    {"Cyrillic of 64 units", Repeated(std::string("ж"), 64), Repeated(OleString(OLESTR("ж")), 64)},
    {"ASCII with Cyrillic at the end", "Slide" + std::string("ё"), OLESTR("Slideё")},
    {"long mixed text", Repeated(std::string("Слайд 1 \xF0\x9F\x98\x80 "), 20000),
     Repeated(OleString(OLESTR("Слайд 1 \U0001F600 ")), 20000)},
};

TEST(ProgramText, RoundTripsEveryForm) {
    for (const RoundTripCase& c : kRoundTripCases) {
        EXPECT_EQ(ToOleString(c.narrow), c.wide) << c.what;
        EXPECT_EQ(ToNarrow(c.wide.data(), c.wide.size()), c.narrow) << c.what;
        EXPECT_EQ(ToNarrow(std::basic_string_view<OLECHAR>(c.wide)), c.narrow) << c.what;

        const Bstr text(SysAllocStringLen(c.wide.data(), static_cast<UINT>(c.wide.size())));
        ASSERT_TRUE(text) << c.what;
        EXPECT_EQ(BstrToNarrow(text.Get()), c.narrow) << c.what << " (BSTR)";

        OleName name(c.narrow);
        EXPECT_EQ(OleString(name.Data(), name.Size()), c.wide) << c.what << " (member name)";
        EXPECT_EQ(name.Data()[name.Size()], OLECHAR{0}) << c.what << " (member name's terminator)";
    }
}

TEST(ProgramText, NullTextsAreEmpty) {
    EXPECT_EQ(ToNarrow(nullptr, 5), "");
    EXPECT_EQ(BstrToNarrow(nullptr), "");
}

// Bytes that are not UTF-8 become U+FFFD and take nothing else with them.
struct InvalidUtf8Case {
    const char* what;
    std::string narrow;
    OleString wide;
};

const InvalidUtf8Case kInvalidUtf8Cases[] = {
    {"lone continuation byte", "a\x80z", OLESTR("a\uFFFDz")},
    {"overlong slash", "\xC0\xAF", OLESTR("\uFFFD\uFFFD")},
    {"encoded surrogate", "x\xED\xA0\x80y", OLESTR("x\uFFFD\uFFFD\uFFFDy")},
    {"above U+10FFFF", "\xF4\x90\x80\x80", OLESTR("\uFFFD\uFFFD\uFFFD\uFFFD")},
    {"byte that never begins", "\xF5x\xFF", OLESTR("\uFFFDx\uFFFD")},
    {"truncated in the middle", "a\xE2\x82z", OLESTR("a\uFFFDz")},
    {"truncated at the end", "ok\xF0\x9F\x98", OLESTR("ok\uFFFD")},
    {"Windows-1251 bytes", "\xcf\xf0\xe8", OLESTR("\uFFFD\uFFFD\uFFFD")},
    {"invalid byte after 70 ASCII characters", std::string(70, 'a') + "\xFF",
     OleString(70, OLECHAR('a')) + OLECHAR(0xFFFD)},
};

TEST(ProgramText, InvalidUtf8BecomesReplacements) {
    for (const InvalidUtf8Case& c : kInvalidUtf8Cases) {
        const OleString expected = UnderWine() ? CollapseReplacements(c.wide) : c.wide;
        auto seen = [](OleString text) { return UnderWine() ? CollapseReplacements(std::move(text)) : text; };
        EXPECT_EQ(seen(ToOleString(c.narrow)), expected) << c.what;
        OleName name(c.narrow);
        EXPECT_EQ(seen(OleString(name.Data(), name.Size())), expected) << c.what << " (member name)";
    }
}

// A surrogate without its other half is not a character: it becomes U+FFFD.
struct LoneSurrogateCase {
    const char* what;
    OleString wide;
    std::string narrow;
};

const LoneSurrogateCase kLoneSurrogateCases[] = {
    {"lone high surrogate", OleString{u'a', 0xD83D, u'z'}, "a\xEF\xBF\xBDz"},
    {"lone low surrogate", OleString{0xDE00}, "\xEF\xBF\xBD"},
    {"high surrogate at the end", OleString{u'a', 0xD83D}, "a\xEF\xBF\xBD"},
    {"surrogates in the wrong order", OleString{0xDE00, 0xD83D}, "\xEF\xBF\xBD\xEF\xBF\xBD"},
};

TEST(ProgramText, LoneSurrogatesBecomeReplacements) {
    for (const LoneSurrogateCase& c : kLoneSurrogateCases) {
        EXPECT_EQ(ToNarrow(c.wide), c.narrow) << c.what;
        const Bstr text(SysAllocStringLen(c.wide.data(), static_cast<UINT>(c.wide.size())));
        EXPECT_EQ(BstrToNarrow(text.Get()), c.narrow) << c.what << " (BSTR)";
    }
}

}  // namespace
