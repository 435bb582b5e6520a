// The rules the layers share: how a description ends, ASCII case folding,
// the host's identity; and those of the layer below every other: the code a
// failure becomes at a COM boundary, and what the error box shows of a text.
#include "platform/ole/FailureCode.h"
#include "platform/vcl/ErrorBoxText.h"
#include "rules/AsciiCase.h"
#include "rules/HostIdentity.h"
#include "rules/MessageText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

TEST(WithFullStop, AppendsOneUnlessTheTextEndsInOne) {
    EXPECT_EQ(rules::WithFullStop("Slides.Range : No slide was given"), "Slides.Range : No slide was given.");
    EXPECT_EQ(rules::WithFullStop("Already closed."), "Already closed.");
    // Unlike the error box, it closes a question, an exclamation and a blank too.
    EXPECT_EQ(rules::WithFullStop("Why?"), "Why?.");
    EXPECT_EQ(rules::WithFullStop("Stop!"), "Stop!.");
    EXPECT_EQ(rules::WithFullStop("trailing "), "trailing .");
    EXPECT_EQ(rules::WithFullStop(""), ".");
}

// The class id's text is read field by field, each in its own byte order.
TEST(HostIdentity, TheClassIdIsItsText) {
    constexpr CLSID parsed = rules::detail::ClsidFromText(OLESTR("{01234567-89AB-CDEF-FEDC-BA9876543210}"));
    EXPECT_EQ(parsed.Data1, 0x01234567u);
    EXPECT_EQ(parsed.Data2, 0x89ABu);
    EXPECT_EQ(parsed.Data3, 0xCDEFu);
    const unsigned char tail[8] = {0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(parsed.Data4[i], tail[i]) << "byte " << i;

    constexpr CLSID host = {0x0B6F61D6, 0x46CA, 0x47B6, {0xB7, 0x7A, 0x70, 0x27, 0x88, 0xC5, 0xB8, 0x05}};
    EXPECT_TRUE(IsEqualCLSID(rules::kHostClsid, host));
    EXPECT_EQ(std::basic_string<OLECHAR>(rules::kHostProgId), OLESTR("PowerPoint.Application"));
}

TEST(SameIgnoringAsciiCase, FoldsOnlyAToZ) {
    using namespace std::string_view_literals;
    EXPECT_TRUE(rules::SameIgnoringAsciiCase(u"PowerPoint.Application"sv, u"powerpoint.APPLICATION"sv));
    EXPECT_TRUE(rules::SameIgnoringAsciiCase(u"ColorScheme"sv, "colorscheme"sv));
    EXPECT_TRUE(rules::SameIgnoringAsciiCase(u""sv, ""sv));
    EXPECT_FALSE(rules::SameIgnoringAsciiCase(u"Count"sv, "Counts"sv));
    EXPECT_FALSE(rules::SameIgnoringAsciiCase(u"Counts"sv, "Count"sv));
    // Cyrillic letters are not folded: "Тест" and "тест" differ.
    EXPECT_FALSE(rules::SameIgnoringAsciiCase(u"\u0422\u0435\u0441\u0442"sv, u"\u0442\u0435\u0441\u0442"sv));
    // "@" and "[" stand either side of A to Z, "`" and "{" of a to z: none folds.
    EXPECT_FALSE(rules::SameIgnoringAsciiCase(u"@["sv, "`{"sv));
    // A narrow byte above 7F is compared as that byte, never as a negative char.
    EXPECT_TRUE(rules::SameIgnoringAsciiCase(u"\u00E9"sv, "\xE9"sv));
}

TEST(SameIgnoringAsciiCase, AZeroTerminatedTextEndsWhereTheNameEnds) {
    // As GetIDsOfNames gets them: zero-terminated texts of unknown length.
    const auto same = [](const std::u16string& text, std::string_view name) {
        return rules::SameIgnoringAsciiCase(text.c_str(), name);
    };
    EXPECT_TRUE(same(u"slides", "Slides"));
    EXPECT_TRUE(same(u"", ""));
    EXPECT_FALSE(same(u"Slide", "Slides"));        // shorter
    EXPECT_FALSE(same(u"Slidess", "Slides"));      // longer
    EXPECT_FALSE(same(u"\u0421lides", "Slides"));  // a Cyrillic "С" first
}

HRESULT CodeOf(const std::function<void()>& failing, HRESULT otherwise) {
    try {
        failing();
    } catch (...) {
        return platform::ole::CodeOfCurrentFailure(otherwise);
    }
    return S_OK;
}

TEST(CodeOfCurrentFailure, OutOfMemoryOrTheCallersCode) {
    EXPECT_EQ(CodeOf([] { throw std::bad_alloc(); }, E_UNEXPECTED), E_OUTOFMEMORY);
    EXPECT_EQ(CodeOf([] { throw std::bad_alloc(); }, E_FAIL), E_OUTOFMEMORY);
    EXPECT_EQ(CodeOf([] { throw std::runtime_error("no"); }, E_UNEXPECTED), E_UNEXPECTED);
    EXPECT_EQ(CodeOf([] { throw 42; }, E_FAIL), E_FAIL);
}

// What the error box shows of a text: at most kShownLength characters, its
// beginning and its end kept around "…", no line longer than
// kShownLineLength, no character cut apart; a short text as it is.
TEST(ShownText, KeepsTheBoxWithinTheScreen) {
    struct Case {
        const char* name;
        std::string text;
        std::string head;  // what it must begin with
        std::string tail;  // and end with
        bool shortened;
    };
    const std::string suffix = "' is not a valid integer value.";
    const std::string cyrillic = "\xD0\xA4";  // "Ф", two bytes
    std::string cyrillicRun;
    for (int i = 0; i < 1000; ++i) cyrillicRun += cyrillic;
    const Case cases[] = {
        {"a system's text", "The RPC server is unavailable.", "The RPC server is unavailable.", "", false},
        {"short entry", "'12a" + suffix, "'12a' is not", suffix, false},
        {"a line's length unbroken", std::string(60, 'x'), std::string(60, 'x'), "", false},
        {"1 MB entry", "'" + std::string(1'000'000, '7') + suffix, "'777", suffix, true},
        {"10 MB entry", "'" + std::string(10'000'000, 'a') + suffix, "'aaa", suffix, true},
        {"entry of Cyrillic letters", "'" + cyrillicRun + suffix, "'" + cyrillic, suffix, true},
        {"long text of words",
         [] {
             std::string words;
             for (int i = 0; i < 200; ++i) words += "word ";
             return words;
         }(),
         "word word", "word ", true},
    };
    constexpr std::string_view kEllipsis = "\xE2\x80\xA6";
    for (const Case& c : cases) {
        const std::string shown = platform::vcl::ShownText(c.text);
        EXPECT_TRUE(std::string_view(shown).starts_with(c.head)) << c.name;
        EXPECT_TRUE(std::string_view(shown).ends_with(c.tail)) << c.name;
        EXPECT_EQ(shown.find(kEllipsis) != std::string::npos, c.shortened) << c.name;
        std::size_t characters = 0;
        std::size_t line = 0;
        std::size_t longestLine = 0;
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const auto byte = static_cast<unsigned char>(shown[i]);
            if ((byte & 0xC0) == 0x80) continue;
            // A lead byte is followed by as many continuation bytes as it says.
            const std::size_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
            ASSERT_LE(i + length, shown.size()) << c.name;
            for (std::size_t k = 1; k < length; ++k) {
                ASSERT_EQ(static_cast<unsigned char>(shown[i + k]) & 0xC0, 0x80) << c.name << ", byte " << i + k;
            }
            if (byte == '\n') {
                line = 0;
                continue;
            }
            ++characters;
            line = byte == ' ' ? 0 : line + 1;
            longestLine = std::max(longestLine, line);
        }
        EXPECT_LE(characters, platform::vcl::kShownLength + 1) << c.name;  // the "…" besides
        EXPECT_LE(longestLine, platform::vcl::kShownLineLength) << c.name;
        if (!c.shortened && c.text.find('\n') == std::string::npos &&
            c.text.size() <= platform::vcl::kShownLineLength) {
            EXPECT_EQ(shown, c.text) << c.name;
        }
    }
}

}  // namespace
