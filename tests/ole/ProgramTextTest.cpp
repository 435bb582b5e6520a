// The program's one conversion between its UTF-8 and UTF-16 (TextConversion.h):
// every form it hands out for the same text agrees, whatever the text.
#include "platform/ole/OleOwners.h"
#include "platform/ole/TextConversion.h"
#include "tests/ole/TestObjects.h"
#include "tests/ole/TextCases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>

namespace {

using oletest::CollapseReplacements;
using oletest::kUtf16Cases;
using oletest::kUtf8Cases;
using oletest::UnderWine;
using oletest::Utf16Case;
using oletest::Utf8Case;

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

// Every text of the table, malformed UTF-8 included (each malformed piece
// becomes U+FFFD and takes nothing else with it), the same way in both forms.
TEST(ProgramText, ConvertsEachUtf8TextOfTheTable) {
    auto seen = [](OleString text) { return UnderWine() ? CollapseReplacements(std::move(text)) : text; };
    for (const Utf8Case& c : kUtf8Cases) {
        EXPECT_EQ(seen(ToOleString(c.narrow)), seen(c.wide)) << c.what;
        OleName name(c.narrow);
        EXPECT_EQ(seen(OleString(name.Data(), name.Size())), seen(c.wide)) << c.what << " (member name)";
    }
}

// A malformed byte beyond the member name's on-stack room: the name goes to the heap.
TEST(ProgramText, AMemberNameTooLongForTheStackIsConvertedWhole) {
    const std::string narrow = std::string(70, 'a') + "\xFF";
    OleName name(narrow);
    EXPECT_EQ(OleString(name.Data(), name.Size()), OleString(70, OLECHAR('a')) + OLECHAR(0xFFFD));
    EXPECT_EQ(name.Data()[name.Size()], OLECHAR{0});
}

// Every text of the table, a lone surrogate included (it becomes U+FFFD).
TEST(ProgramText, ConvertsEachUtf16TextOfTheTable) {
    for (const Utf16Case& c : kUtf16Cases) {
        EXPECT_EQ(ToNarrow(c.wide), c.narrow) << c.what;
        const Bstr text(SysAllocStringLen(c.wide.data(), static_cast<UINT>(c.wide.size())));
        EXPECT_EQ(BstrToNarrow(text.Get()), c.narrow) << c.what << " (BSTR)";
    }
}

}  // namespace
