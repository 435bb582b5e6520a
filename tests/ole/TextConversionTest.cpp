#include "OleAutomation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// Converts with an explicit length, asking for the size first as callers do.
std::u16string ToWide(const std::string& narrow, UINT codePage = CP_UTF8) {
    const int needed = MultiByteToWideChar(codePage, 0, narrow.data(), static_cast<int>(narrow.size()), nullptr, 0);
    std::u16string wide(static_cast<std::size_t>(needed), u'#');
    const int written =
        MultiByteToWideChar(codePage, 0, narrow.data(), static_cast<int>(narrow.size()), wide.data(), needed);
    EXPECT_EQ(written, needed);
    return wide;
}

std::string ToNarrow(const std::u16string& wide, UINT codePage = CP_UTF8) {
    const int needed =
        WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(needed), '#');
    const int written = WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), narrow.data(),
                                            needed, nullptr, nullptr);
    EXPECT_EQ(written, needed);
    return narrow;
}

TEST(TextConversion, Utf8ToUtf16) {
    struct Case {
        const char* what;
        std::string narrow;
        std::u16string wide;
    } cases[] = {
        {"ASCII", "PowerPoint.Application", u"PowerPoint.Application"},
        {"Cyrillic", "Изменить слайды", u"Изменить слайды"},
        {"supplementary plane", "a\xF0\x9F\x98\x80z", u"a\U0001F600z"},
        {"largest code point", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
        {"embedded zero", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        {"lone continuation byte", "a\x80z", u"a\uFFFDz"},
        {"overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"overlong three-byte form", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"byte that never begins", "\xF5x\xFF", u"\uFFFDx\uFFFD"},
        {"truncated in the middle", "a\xE2\x82z", u"a\uFFFDz"},
        {"truncated at the end", "ok\xF0\x9F\x98", u"ok\uFFFD"},
        {"Windows-1251 bytes are not UTF-8", "\xcf\xf0\xe8", u"\uFFFD\uFFFD\uFFFD"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToWide(c.narrow), c.wide) << c.what;
        EXPECT_EQ(ToWide(c.narrow, CP_ACP), c.wide) << c.what << " (ANSI code page)";
    }
}

TEST(TextConversion, Utf16ToUtf8) {
    struct Case {
        const char* what;
        std::u16string wide;
        std::string narrow;
    } cases[] = {
        {"ASCII", u"Quit", "Quit"},
        {"Cyrillic", u"Создать окно", "Создать окно"},
        {"supplementary plane", u"\U0001F600", "\xF0\x9F\x98\x80"},
        {"embedded zero", std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
        {"lone high surrogate", std::u16string{u'a', 0xD83D, u'z'}, "a\xEF\xBF\xBDz"},
        {"lone low surrogate", std::u16string{0xDE00}, "\xEF\xBF\xBD"},
        {"high surrogate at the end", std::u16string{u'a', 0xD83D}, "a\xEF\xBF\xBD"},
        {"surrogates in the wrong order", std::u16string{0xDE00, 0xD83D}, "\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToNarrow(c.wide), c.narrow) << c.what;
        EXPECT_EQ(ToNarrow(c.wide, CP_ACP), c.narrow) << c.what << " (ANSI code page)";
    }
}

TEST(TextConversion, MinusOneLengthIncludesTheTerminator) {
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "Слайд", -1, nullptr, 0), 6);
    char16_t wide[8];
    ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, "Слайд", -1, wide, 8), 6);
    EXPECT_EQ(std::u16string(wide), u"Слайд");
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "", -1, wide, 8), 1);
    EXPECT_EQ(wide[0], u'\0');

    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"Слайд", -1, nullptr, 0, nullptr, nullptr), 11);
    char narrow[16];
    ASSERT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"Слайд", -1, narrow, 16, nullptr, nullptr), 11);
    EXPECT_EQ(std::string(narrow), "Слайд");
}

TEST(TextConversion, BufferTooSmallGivesZeroAndWritesNothing) {
    char16_t wide[4] = {u'#', u'#', u'#', u'#'};
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abcd", -1, wide, 4), 0) << "the terminator does not fit";
    EXPECT_EQ(wide[0], u'#');
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abcd", 4, wide, 4), 4) << "an exact fit";
    // A surrogate pair needs two places.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xF0\x9F\x98\x80", 4, wide, 1), 0);
    // Shorter than the text's bytes but long enough for its characters, and one less.
    char16_t cyrillic[5] = {u'#', u'#', u'#', u'#', u'#'};
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5", 10, cyrillic, 4), 0);
    EXPECT_EQ(cyrillic[0], u'#');
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5", 10, cyrillic, 5), 5);
    EXPECT_EQ(std::u16string(cyrillic, 5), u"Приве");

    char narrow[4] = {'#', '#', '#', '#'};
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"Яя", 2, narrow, 3, nullptr, nullptr), 0);
    EXPECT_EQ(narrow[0], '#');
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"Яя", 2, narrow, 4, nullptr, nullptr), 4);
}

TEST(TextConversion, BadArgumentsGiveZero) {
    char16_t wide[4];
    char narrow[4];
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, nullptr, -1, wide, 4), 0);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "a", 0, wide, 4), 0);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "a", -2, wide, 4), 0);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "a", 1, wide, -1), 0);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "a", 1, nullptr, 4), 0);
    EXPECT_EQ(MultiByteToWideChar(1251, 0, "a", 1, wide, 4), 0) << "only UTF-8 is known";

    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, nullptr, -1, narrow, 4, nullptr, nullptr), 0);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"a", 0, narrow, 4, nullptr, nullptr), 0);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"a", -2, narrow, 4, nullptr, nullptr), 0);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"a", 1, narrow, -1, nullptr, nullptr), 0);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"a", 1, nullptr, 4, nullptr, nullptr), 0);
    EXPECT_EQ(WideCharToMultiByte(1251, 0, u"a", 1, narrow, 4, nullptr, nullptr), 0);
}

TEST(TextConversion, DefaultCharacterIsRefusedForUtf8AndReportedForAnsi) {
    char narrow[8];
    BOOL usedDefault = TRUE;
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"a", 1, narrow, 8, "?", nullptr), 0);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"a", 1, narrow, 8, nullptr, &usedDefault), 0);

    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"Да", 2, narrow, 8, "?", &usedDefault), 4);
    EXPECT_EQ(usedDefault, FALSE);
    const char16_t lone[] = {u'a', 0xD800};
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, lone, 2, narrow, 8, nullptr, &usedDefault), 4);
    EXPECT_EQ(usedDefault, TRUE);
}

TEST(TextConversion, EveryCharacterRoundTrips) {
    std::u16string all;
    for (char32_t c = 1; c < 0x10000; ++c)
        if (c < 0xD800 || c > 0xDFFF) all.push_back(static_cast<char16_t>(c));
    for (char32_t c = 0x10000; c <= 0x10FFFF; ++c) {
        all.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
        all.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    }
    EXPECT_EQ(ToWide(ToNarrow(all)), all);
}

bool IsWellFormedUtf16(const std::u16string& text) {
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
        const std::u16string wide = ToWide(bytes);
        ASSERT_TRUE(IsWellFormedUtf16(wide)) << "round " << round;
        ASSERT_LE(wide.size(), bytes.size()) << "round " << round;
        ASSERT_EQ(ToWide(ToNarrow(wide)), wide) << "round " << round;
    }
}

}  // namespace
