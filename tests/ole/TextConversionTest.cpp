#include "tests/ole/TestObjects.h"
#include "tests/ole/TextCases.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdint>
#include <ostream>
#include <string>

namespace {

using oletest::CollapseReplacements;
using oletest::kUtf16Cases;
using oletest::kUtf8Cases;
using oletest::OleText;
using oletest::UnderWine;
using oletest::Utf16Case;
using oletest::Utf8Case;

// Whether the conversions are our layer's rather than the system's.
#ifdef _WIN32
constexpr bool kOurLayer = false;
#else
constexpr bool kOurLayer = true;
#endif
// The ANSI code page is UTF-8 in our layer, where the narrow text of the
// system is UTF-8; on Windows it is the locale's (1252 under Wine here).
constexpr bool kAnsiIsUtf8 = kOurLayer;

// Converts with an explicit length, asking for the size first as callers do.
OleText ToWide(const std::string& narrow, UINT codePage = CP_UTF8) {
    const int needed = MultiByteToWideChar(codePage, 0, narrow.data(), static_cast<int>(narrow.size()), nullptr, 0);
    OleText wide(static_cast<std::size_t>(needed), u'#');
    const int written =
        MultiByteToWideChar(codePage, 0, narrow.data(), static_cast<int>(narrow.size()), wide.data(), needed);
    EXPECT_EQ(written, needed);
    return wide;
}

std::string ToNarrow(const OleText& wide, UINT codePage = CP_UTF8) {
    const int needed =
        WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(needed), '#');
    const int written = WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), narrow.data(),
                                            needed, nullptr, nullptr);
    EXPECT_EQ(written, needed);
    return narrow;
}

class Utf8ToUtf16 : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8ToUtf16, Converts) {
    const Utf8Case& c = GetParam();
    if (UnderWine()) {
        // Wine 8 replaces some ill-formed sequences with fewer U+FFFD than
        // one for each maximal subpart, Unicode's practice and our layer's.
        EXPECT_EQ(CollapseReplacements(ToWide(c.narrow)), CollapseReplacements(c.wide)) << c.what;
    } else {
        EXPECT_EQ(ToWide(c.narrow), c.wide) << c.what;
    }
    if (kAnsiIsUtf8) {
        EXPECT_EQ(ToWide(c.narrow, CP_ACP), c.wide) << c.what << " (ANSI code page)";
    }
}

INSTANTIATE_TEST_SUITE_P(TextConversion, Utf8ToUtf16, testing::ValuesIn(kUtf8Cases),
                         [](const testing::TestParamInfo<Utf8Case>& info) {
                             return testhost::DescriptionName(info.param.what);
                         });

TEST(TextConversion, Utf16ToUtf8) {
    for (const Utf16Case& c : kUtf16Cases) {
        EXPECT_EQ(ToNarrow(c.wide), c.narrow) << c.what;
        if (kAnsiIsUtf8) {
            EXPECT_EQ(ToNarrow(c.wide, CP_ACP), c.narrow) << c.what << " (ANSI code page)";
        }
    }
}

TEST(TextConversion, MinusOneLengthIncludesTheTerminator) {
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "Слайд", -1, nullptr, 0), 6);
    OLECHAR wide[8];
    ASSERT_EQ(MultiByteToWideChar(CP_UTF8, 0, "Слайд", -1, wide, 8), 6);
    EXPECT_EQ(OleText(wide), OLESTR("Слайд"));
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "", -1, wide, 8), 1);
    EXPECT_EQ(wide[0], u'\0');

    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, OLESTR("Слайд"), -1, nullptr, 0, nullptr, nullptr), 11);
    char narrow[16];
    ASSERT_EQ(WideCharToMultiByte(CP_UTF8, 0, OLESTR("Слайд"), -1, narrow, 16, nullptr, nullptr), 11);
    EXPECT_EQ(std::string(narrow), "Слайд");
}

// Too small a buffer fails. That nothing is written then is our layer's own
// promise: the system documents none (Wine 8 writes what fits).
TEST(TextConversion, BufferTooSmallGivesZeroAndWritesNothing) {
    OLECHAR wide[4] = {u'#', u'#', u'#', u'#'};
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abcd", -1, wide, 4), 0) << "the terminator does not fit";
    if (kOurLayer) {
        EXPECT_EQ(wide[0], u'#');
    }
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abcd", 4, wide, 4), 4) << "an exact fit";
    // A surrogate pair needs two places; Wine 8 writes its first half and
    // answers 1, though the system documents a failure for a buffer too small.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xF0\x9F\x98\x80", 4, wide, 1), UnderWine() ? 1 : 0);
    // Shorter than the text's bytes but long enough for its characters, and one less.
    OLECHAR cyrillic[5] = {u'#', u'#', u'#', u'#', u'#'};
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5", 10, cyrillic, 4), 0);
    if (kOurLayer) {
        EXPECT_EQ(cyrillic[0], u'#');
    }
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5", 10, cyrillic, 5), 5);
    EXPECT_EQ(OleText(cyrillic, 5), OLESTR("Приве"));

    char narrow[4] = {'#', '#', '#', '#'};
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, OLESTR("Яя"), 2, narrow, 3, nullptr, nullptr), 0);
    if (kOurLayer) {
        EXPECT_EQ(narrow[0], '#');
    }
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, OLESTR("Яя"), 2, narrow, 4, nullptr, nullptr), 4);
}

// A length below -1 is not one the system documents; Wine 8 takes it as -1.
TEST(TextConversion, BadArgumentsGiveZero) {
    OLECHAR wide[4];
    char narrow[4];
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, nullptr, -1, wide, 4), 0);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "a", 0, wide, 4), 0);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "a", -2, wide, 4), UnderWine() ? 2 : 0);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "a", 1, wide, -1), 0);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "a", 1, nullptr, 4), 0);

    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, nullptr, -1, narrow, 4, nullptr, nullptr), 0);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, OLESTR("a"), 0, narrow, 4, nullptr, nullptr), 0);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, OLESTR("a"), -2, narrow, 4, nullptr, nullptr), UnderWine() ? 2 : 0);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, OLESTR("a"), 1, narrow, -1, nullptr, nullptr), 0);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, OLESTR("a"), 1, nullptr, 4, nullptr, nullptr), 0);
}

#ifndef _WIN32
// Our layer knows UTF-8 only.
TEST(TextConversion, OtherCodePagesAreUnknown) {
    OLECHAR wide[4];
    char narrow[4];
    EXPECT_EQ(MultiByteToWideChar(1251, 0, "a", 1, wide, 4), 0);
    EXPECT_EQ(WideCharToMultiByte(1251, 0, OLESTR("a"), 1, narrow, 4, nullptr, nullptr), 0);
}
#endif

// The system documents that CP_UTF8 takes no default character and no flag
// for it; Wine 8 takes both.
TEST(TextConversion, DefaultCharacterIsRefusedForUtf8AndReportedForAnsi) {
    char narrow[8];
    BOOL usedDefault = TRUE;
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, OLESTR("a"), 1, narrow, 8, "?", nullptr), UnderWine() ? 1 : 0);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, OLESTR("a"), 1, narrow, 8, nullptr, &usedDefault), UnderWine() ? 1 : 0);
    if (!kAnsiIsUtf8) return;

    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, OLESTR("Да"), 2, narrow, 8, "?", &usedDefault), 4);
    EXPECT_EQ(usedDefault, FALSE);
    const OLECHAR lone[] = {u'a', 0xD800};
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, lone, 2, narrow, 8, nullptr, &usedDefault), 4);
    EXPECT_EQ(usedDefault, TRUE);
}

TEST(TextConversion, EveryCharacterRoundTrips) {
    OleText all;
    for (char32_t c = 1; c < 0x10000; ++c)
        if (c < 0xD800 || c > 0xDFFF) all.push_back(static_cast<OLECHAR>(c));
    for (char32_t c = 0x10000; c <= 0x10FFFF; ++c) {
        all.push_back(static_cast<OLECHAR>(0xD800 + ((c - 0x10000) >> 10)));
        all.push_back(static_cast<OLECHAR>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    }
    EXPECT_EQ(ToWide(ToNarrow(all)), all);
}

bool IsWellFormedUtf16(const OleText& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] >= 0xDC00 && text[i] <= 0xDFFF) return false;
        if (text[i] >= 0xD800 && text[i] <= 0xDBFF) {
            if (i + 1 == text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return false;
            ++i;
        }
    }
    return true;
}

TEST(TextConversion, ArbitraryBytesAlwaysGiveWellFormedText) {
    // Whatever the bytes, the result is well-formed UTF-16 whose UTF-8 form
    // converts back to the same text.
    std::uint32_t state = 12345;
    auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return static_cast<char>((state >> 16) & 0xFF);
    };
    for (int round = 0; round < 2000; ++round) {
        std::string bytes(static_cast<std::size_t>(1 + round % 24), '\0');
        for (char& b : bytes) b = next();
        const OleText wide = ToWide(bytes);
        ASSERT_TRUE(IsWellFormedUtf16(wide)) << "round " << round;
        ASSERT_LE(wide.size(), bytes.size()) << "round " << round;
        ASSERT_EQ(ToWide(ToNarrow(wide)), wide) << "round " << round;
    }
}

}  // namespace
