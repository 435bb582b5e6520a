/*
 * Checks ParseInteger, which turns one piece of text into a 32-bit integer or throws
 * EConvertError. A table pairs each piece with its value or with a refusal, and one parameterised
 * test runs once for each row. Two further tests stand apart from the table: one fixes the exact
 * message text, the other walks the ends of the decimal range and compares with 64-bit arithmetic.
 */
#include "recolour/SlideNumbers.h"
#include "tests/support/CaseName.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

using namespace std::string_view_literals;

namespace {

std::string NotAnInteger(std::string_view piece) {
    return "'" + std::string(piece) + "' is not a valid integer value";
}

// The piece is a string_view so that its length is part of the case. A plain literal ends at its
// first NUL, so the row that tests an embedded NUL uses the sv suffix and is two bytes long.
struct ParseCase {
    std::string_view piece;
    std::optional<std::int32_t> value;  // nullopt: the piece must be refused
};

// GoogleTest finds this by argument-dependent lookup and uses it to show the parameter in its
// output, so it has to stay in the same namespace as ParseCase.
void PrintTo(const ParseCase& c, std::ostream* out) {
    *out << "'" << c.piece << "'";
}

constexpr std::int32_t Min = INT32_MIN;
constexpr std::int32_t Max = INT32_MAX;
constexpr std::nullopt_t Fails = std::nullopt;

// Decimal and hexadecimal differ at the top of the range: 2147483648 is refused, while $80000000
// has the same magnitude and is read as the bits of Min. A minus sign applies after the bits are
// read, so -$FFFFFFFF negates -1 and gives 1, and -$80000000 wraps back to Min. Leading zeros do
// not count towards the 32 bits: $000000000FFFFFFFF is still -1, but $100000000 needs a 33rd bit
// and fails.
const ParseCase ParseCases[] = {
    // decimal
    {"0", 0},
    {"5", 5},
    {"007", 7},
    {"00", 0},
    {"-0", 0},
    {"+7", 7},
    {"-1", -1},
    {"  42", 42},
    {" -42", -42},
    {"   +42", 42},
    {"2147483647", Max},
    {"0002147483647", Max},
    {"-2147483648", Min},
    {"-0002147483648", Min},
    {"2147483648", Fails},
    {"-2147483649", Fails},
    {"4294967296", Fails},
    {"99999999999999999999999999", Fails},
    {"-99999999999999999999999999", Fails},
    // hexadecimal, every prefix
    {"$A", 10},
    {"$a", 10},
    {"x10", 16},
    {"X10", 16},
    {"0x10", 16},
    {"0X1F", 31},
    {"$10", 16},
    {"0xabcdef", 0xABCDEF},
    {"$ABCDEF", 0xABCDEF},
    {"$0", 0},
    {"0x0", 0},
    {"+$10", 16},
    {"-x10", -16},
    {"-0x10", -16},
    {"  -$10", -16},
    // 32 bits read as two's complement, negation wrapping around
    {"$7FFFFFFF", Max},
    {"$80000000", Min},
    {"$FFFFFFFF", -1},
    {"$ffffffff", -1},
    {"0xFFFFFFFE", -2},
    {"-$1", -1},
    {"-$FFFFFFFF", 1},
    {"-$80000000", Min},
    {"-$7FFFFFFF", -Max},
    {"$000000000FFFFFFFF", -1},
    {"$100000000", Fails},
    {"$1FFFFFFFF", Fails},
    {"0x100000000", Fails},
    {"-$100000000", Fails},
    {"$FFFFFFFFFFFFFFFFFFFF", Fails},
    // nothing to convert
    {"", Fails},
    {" ", Fails},
    {"   ", Fails},
    {"-", Fails},
    {"+", Fails},
    {"  -", Fails},
    {"$", Fails},
    {"x", Fails},
    {"X", Fails},
    {"0x", Fails},
    {"0X", Fails},
    {"-$", Fails},
    {"-0x", Fails},
    // blanks only before the sign; no other white space
    {"- 5", Fails},
    {"+ 5", Fails},
    {"$ 1", Fails},
    {"0x 1", Fails},
    {"5 ", Fails},
    {"1 ", Fails},
    {" 5 ", Fails},
    {"1 2", Fails},
    {"\t5", Fails},
    {"5\t", Fails},
    {"\n5", Fails},
    {"5\n", Fails},
    {"\xC2\xA0"
     "5",
     Fails},  // no-break space
    {"5\0"sv, Fails},
    // signs, prefixes and characters out of place
    {"+-5", Fails},
    {"--5", Fails},
    {"++5", Fails},
    {"5-", Fails},
    {"5+", Fails},
    {"$$1", Fails},
    {"0x0x1", Fails},
    {"00x1", Fails},
    {"0$1", Fails},
    {"$-1", Fails},
    {"x-1", Fails},
    {"1.5", Fails},
    {"1e3", Fails},
    {"1;2", Fails},
    {"1,2", Fails},
    {"12a", Fails},  // hexadecimal letters need a prefix
    {"A", Fails},
    {"$G", Fails},
    {"0xg", Fails},
    {"$1g", Fails},
    {"a", Fails},
    {"\xD0\x90", Fails},      // Cyrillic capital A
    {"\xEF\xBC\x91", Fails},  // fullwidth digit one
    {"h10", Fails},
    {"&H10", Fails},
};

class ParseIntegerForm : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseIntegerForm, ConvertsOrRefuses) {
    const ParseCase& c = GetParam();
    // The byte count tells apart pieces that print alike, such as "5" and "5" followed by a NUL.
    SCOPED_TRACE(testing::Message() << "piece '" << c.piece << "' (" << c.piece.size() << " bytes)");
    if (c.value) {
        EXPECT_EQ(ParseInteger(c.piece), *c.value);
    } else {
        EXPECT_TRUE(testhost::ThrowsWithMessage<EConvertError>(
            [&] {
                // Reached past this call only if a piece that should be refused converts; the
                // value it gave then goes into the report.
                const std::int32_t got = ParseInteger(c.piece);
                ADD_FAILURE() << "converted to " << got;
            },
            NotAnInteger(c.piece)));
    }
}

INSTANTIATE_TEST_SUITE_P(EachForm, ParseIntegerForm, testing::ValuesIn(ParseCases),
                         [](const testing::TestParamInfo<ParseCase>& info) {
                             // GoogleTest needs a unique name for each row, made of letters,
                             // digits and underscores, which most pieces are not; CaseName derives
                             // one from the piece.
                             return testhost::CaseName(info.param.piece);
                         });

// The message carries the piece exactly as given, blanks and all.
TEST(ParseInteger, MessageShowsThePieceUnchanged) {
    // The "%s" row shows that a piece is not taken as a format string when the message is put
    // together.
    const struct {
        std::string_view piece;
        std::string_view message;
    } cases[] = {
        {"", "'' is not a valid integer value"},
        {"   ", "'   ' is not a valid integer value"},
        {"5 ", "'5 ' is not a valid integer value"},
        {" - 5", "' - 5' is not a valid integer value"},
        {"\t7", "'\t7' is not a valid integer value"},
        {"\xD0\xBF\xD1\x8F\xD1\x82\xD1\x8C", "'\xD0\xBF\xD1\x8F\xD1\x82\xD1\x8C' is not a valid integer value"},
        {"2147483648", "'2147483648' is not a valid integer value"},
        {"%s", "'%s' is not a valid integer value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "piece '" << c.piece << "'");
        EXPECT_TRUE(testhost::Throws<EConvertError>([&] { ParseInteger(c.piece); },
                                                    [&](const EConvertError& e) {
                                                        EXPECT_EQ(e.Message(), c.message);
                                                        // The expected text is a string_view, which need not
                                                        // end in a NUL, so it is copied into a string before
                                                        // the C-string comparison.
                                                        EXPECT_STREQ(e.what(), std::string(c.message).c_str());
                                                    }));
    }
}

// Every decimal from a band around each end of the range, against plain 64-bit arithmetic.
TEST(ParseInteger, DecimalRangeEnds) {
    for (std::int64_t centre : {std::int64_t{INT32_MIN}, std::int64_t{INT32_MAX}, std::int64_t{0}}) {
        // The counter is 64 bits wide so that it can step past both ends without overflow. Around
        // INT32_MAX it runs from 2147483607 to 2147483687: the first 41 values must convert and
        // the last 40 must be refused.
        for (std::int64_t n = centre - 40; n <= centre + 40; ++n) {
            const std::string piece = std::to_string(n);
            SCOPED_TRACE(piece);
            if (n < INT32_MIN || n > INT32_MAX) {
                EXPECT_THROW(ParseInteger(piece), EConvertError);
            } else {
                EXPECT_EQ(ParseInteger(piece), n);
            }
        }
    }
}

}  // namespace
