/*
 * Checks that BuildSlideNumbers turns comma-separated text into a Variant holding an array of
 * eleven slots, or raises an exception with a set message. A table of texts drives one
 * parameterised test, and each row gives either the numbers expected or the failure. Built
 * selections go through ExpectSelection, which reads the slots back through Element. Separate
 * tests cover ownership of the array, copying of its elements and a failing array creation. That
 * failure is a switch outside the fixture, so TearDown resets it before it looks for leaks.
 */
#include "recolour/SlideNumbers.h"
#include "tests/support/LeakGuard.h"

#include "tests/support/CaseName.h"
#include "tests/support/OleCounts.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Proves that whatever a test builds is gone by its end: no array and no
// string of the OLE layer outlives it.
class SlideNumbersTest : public testing::Test {
protected:
    // Runs after the test body has returned, so the selections held in its locals are already
    // released when the leaks are counted. The switch is reset here and not in the tests, because
    // a test that turned it on would otherwise leave array creation failing for the next one.
    void TearDown() override {
        platform::ole::SetSafeArrayCreateFailure(false);
        leaks_.ExpectNoneLeft();
    }

private:
    // Made with the fixture, before the test body runs, so it is in place before the test builds
    // its first array.
    const testhost::LeakGuard leaks_;
};

// The element at index of a one-dimensional VARIANT array, as its own copy.
Variant Element(SAFEARRAY* array, LONG index) {
    Variant element;
    // An EXPECT, since gtest's ASSERT macros can't be used in a function that returns a value.
    EXPECT_EQ(SafeArrayGetElement(array, &index, element.Receive()), S_OK) << "element " << index;
    return element;
}

// Checks the whole shape of a selection and that its first elements hold the
// numbers, the rest VT_EMPTY.
void ExpectSelection(const Variant& selection, const std::vector<std::int32_t>& numbers) {
    // These two ASSERTs keep the code below from reading parray out of a Variant of another type,
    // or through a null pointer. They leave only this helper; the calling test goes on.
    ASSERT_EQ(selection.Type(), VT_ARRAY | VT_VARIANT);
    SAFEARRAY* array = selection.Get().parray;
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(SafeArrayGetDim(array), 1u);
    // Starting at -1 keeps a bound that was never written from passing as the expected 0 or 10.
    // Both bounds are inclusive, so 0 to 10 makes eleven slots.
    LONG lower = -1;
    LONG upper = -1;
    EXPECT_EQ(SafeArrayGetLBound(array, 1, &lower), S_OK);
    EXPECT_EQ(SafeArrayGetUBound(array, 1, &upper), S_OK);
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, 10);
    VARTYPE elementType = VT_EMPTY;
    EXPECT_EQ(SafeArrayGetVartype(array, &elementType), S_OK);
    EXPECT_EQ(elementType, VT_VARIANT);
    EXPECT_EQ(array->cbElements, sizeof(VARIANT));
    for (LONG k = 0; k <= 10; ++k) {
        const Variant element = Element(array, k);
        // For {1, 2}, slots 0 and 1 must be VT_I4 and slots 2 to 10 VT_EMPTY; for an empty list
        // all eleven must be VT_EMPTY.
        if (static_cast<std::size_t>(k) < numbers.size()) {
            EXPECT_EQ(element.Type(), VT_I4) << "element " << k;
            EXPECT_EQ(element.Get().lVal, numbers[static_cast<std::size_t>(k)]) << "element " << k;
        } else {
            EXPECT_EQ(element.Type(), VT_EMPTY) << "element " << k;
        }
    }
}

struct BuildCase {
    std::string_view text;
    std::vector<std::int32_t> numbers;   // when it builds
    // Empty means that the text must build; when it is set, numbers is not looked at.
    std::optional<std::string> failure;  // the message when it does not
};

// The piece is quoted with its blanks: "1 " gives "'1 ' is not a valid integer value".
std::optional<std::string> NotAnInteger(std::string_view piece) {
    return "'" + std::string(piece) + "' is not a valid integer value";
}
// Must stay above BuildCases, whose rows copy it: objects in one file are initialised in the order
// of their definition.
const std::optional<std::string> TooMany = "No more than 11 slide numbers can be given";

// One comma at the end adds no piece, so "1,2," gives two numbers, while "1,2,," leaves an empty
// piece that fails. Eight hexadecimal digits are taken as a 32-bit pattern, so $FFFFFFFF is -1,
// yet decimal 2147483648 is refused.
const BuildCase BuildCases[] = {
    {"", {}, {}},
    {"5", {5}, {}},
    {"1,2,3", {1, 2, 3}, {}},
    {"1,2,", {1, 2}, {}},
    {"3,1,3", {3, 1, 3}, {}},
    {"1, 2", {1, 2}, {}},
    {"  1,   2", {1, 2}, {}},
    {"0,-1,-2", {0, -1, -2}, {}},
    {"+7,007", {7, 7}, {}},
    {"$A,x10,0x1F", {10, 16, 31}, {}},
    {"$FFFFFFFF,-$1", {-1, -1}, {}},
    {"2147483647,0002147483647", {2147483647, 2147483647}, {}},
    {"-2147483648", {INT32_MIN}, {}},
    {"1,2,3,4,5,6,7,8,9,10,11", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {}},
    {"1,2,3,4,5,6,7,8,9,10,11,", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {}},
    // only the comma separates; pieces keep their blanks
    {"1 ,2", {}, NotAnInteger("1 ")},
    {"5 ", {}, NotAnInteger("5 ")},
    {",1", {}, NotAnInteger("")},
    {",", {}, NotAnInteger("")},
    {"1,,2", {}, NotAnInteger("")},
    {"1,2,,", {}, NotAnInteger("")},
    {"   ", {}, NotAnInteger("   ")},
    {"1;2", {}, NotAnInteger("1;2")},
    {"1 2", {}, NotAnInteger("1 2")},
    {"\t5", {}, NotAnInteger("\t5")},
    {"1.5", {}, NotAnInteger("1.5")},
    {"1e3", {}, NotAnInteger("1e3")},
    {"- 5", {}, NotAnInteger("- 5")},
    {"2147483648", {}, NotAnInteger("2147483648")},
    {"-2147483649", {}, NotAnInteger("-2147483649")},
    {"$100000000", {}, NotAnInteger("$100000000")},
    // the first bad piece is the one reported
    {"a,b", {}, NotAnInteger("a")},
    {"1,2,x,y", {}, NotAnInteger("x")},
    {"1,2, 3 ,x", {}, NotAnInteger(" 3 ")},
    // a twelfth number is refused where it would be stored, after it converted
    {"1,2,3,4,5,6,7,8,9,10,11,12", {}, TooMany},
    {"1,2,3,4,5,6,7,8,9,10,11,12,", {}, TooMany},
    {"1,2,3,4,5,6,7,8,9,10,11,12,x", {}, TooMany},
    {"1,2,3,4,5,6,7,8,9,10,11,x", {}, NotAnInteger("x")},
    {"1,2,3,4,5,6,7,8,9,10,11,,", {}, NotAnInteger("")},
};

// gtest finds this by argument-dependent lookup and shows the text for a row instead of its raw
// bytes.
void PrintTo(const BuildCase& c, std::ostream* out) {
    *out << "'" << c.text << "'";
}

class SlideNumbersBuild : public SlideNumbersTest, public testing::WithParamInterface<BuildCase> {};

TEST_P(SlideNumbersBuild, BuildsTheSelectionOrRaisesTheFirstFailure) {
    const BuildCase& c = GetParam();
    SCOPED_TRACE(testing::Message() << "text '" << c.text << "'");
    // Counts are compared with this starting value, not with zero, so arrays that already exist
    // don't matter.
    const std::size_t arraysBefore = platform::ole::LiveSafeArrayCount();
    if (!c.failure) {
        const Variant selection = BuildSlideNumbers(c.text);
        EXPECT_EQ(platform::ole::LiveSafeArrayCount(), arraysBefore + platform::ole::Arrays(1));
        ExpectSelection(selection, c.numbers);
    } else {
        EXPECT_TRUE(testhost::Throws<Exception>([&] { BuildSlideNumbers(c.text); },
                                                [&](const Exception& e) {
                                                    EXPECT_EQ(e.Message(), *c.failure);
                                                    // a conversion failure is an EConvertError; the refused twelfth
                                                    // number is not
                                                    EXPECT_EQ(dynamic_cast<const EConvertError*>(&e) != nullptr,
                                                              c.failure != TooMany);
                                                }));
        EXPECT_EQ(platform::ole::LiveSafeArrayCount(), arraysBefore) << "no selection exists after a failure";
    }
}

INSTANTIATE_TEST_SUITE_P(EachText, SlideNumbersBuild, testing::ValuesIn(BuildCases),
                         [](const testing::TestParamInfo<BuildCase>& info) {
                             // gtest needs unique names of letters, digits and underscores: "1 ,2"
                             // becomes "1_blank_comma2". A text listed twice would clash.
                             return testhost::CaseName(info.param.text);
                         });

TEST_F(SlideNumbersTest, EachSelectionOwnsItsArray) {
    const std::size_t arraysBefore = platform::ole::LiveSafeArrayCount();
    Variant first = BuildSlideNumbers("1,2");
    const Variant second = BuildSlideNumbers("1,2");
    EXPECT_NE(first.Get().parray, second.Get().parray);
    EXPECT_EQ(platform::ole::LiveSafeArrayCount(), arraysBefore + platform::ole::Arrays(2));
    // Releases the first array now and not at the end of the scope, so the count can be seen to
    // fall while the second selection lives.
    first.Clear();
    EXPECT_EQ(platform::ole::LiveSafeArrayCount(), arraysBefore + platform::ole::Arrays(1));
    // the other one is untouched by the first one's release
    ExpectSelection(second, {1, 2});
}

TEST_F(SlideNumbersTest, ElementsAreCopiesOfTheSlots) {
    // Changing an element read out of the array leaves the array as it was.
    const Variant selection = BuildSlideNumbers("9");
    Variant element = Element(selection.Get().parray, 0);
    // Slot 0 still has to read 9 after its copy has become 4.
    element = Variant::FromInt(4);
    ExpectSelection(selection, {9});
}

TEST_F(SlideNumbersTest, ReportsAnArrayThatCannotBeMade) {
    platform::ole::SetSafeArrayCreateFailure(true);
    // The empty text is included because it too needs an array, with all its slots empty.
    for (std::string_view text : {"", "1,2,3", "1,2,3,4,5,6,7,8,9,10,11"}) {
        SCOPED_TRACE(testing::Message() << "text '" << text << "'");
        EXPECT_TRUE(testhost::ThrowsWithMessage<EVariantError>([&] { BuildSlideNumbers(text); },
                                                               "Error creating variant or safe array"));
    }
}

TEST_F(SlideNumbersTest, BadTextIsReportedBeforeTheArrayIsMade) {
    // With creation failing, a build that made its array first would report that error for both
    // texts below. Getting their own errors shows that the text is dealt with first.
    platform::ole::SetSafeArrayCreateFailure(true);
    EXPECT_THROW(BuildSlideNumbers("1,x"), EConvertError);
    EXPECT_TRUE(testhost::ThrowsWithMessage<Exception>([] { BuildSlideNumbers("1,2,3,4,5,6,7,8,9,10,11,12"); },
                                                       "No more than 11 slide numbers can be given"));
    // With the switch off again, the next build must succeed in spite of the failures before it.
    platform::ole::SetSafeArrayCreateFailure(false);
    const Variant selection = BuildSlideNumbers("4");
    ExpectSelection(selection, {4});
}

}  // namespace
