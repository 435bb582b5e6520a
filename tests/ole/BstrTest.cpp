/*
 * Checks the memory layout and the limits of BSTR allocation: a byte count in front of the text,
 * the characters, then a terminator. The tests allocate through the system calls, compare reported
 * lengths with the raw memory, and free each string they get. Where allocations are balanced or
 * refused, a global count of live strings is compared with its value at the start of the test.
 */
#include "tests/ole/TestObjects.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

namespace {

using oletest::OleText;

using oletest::LeakCheckedTest;
using BstrTest = LeakCheckedTest;

// The pointer addresses the first character, so the count lies in the four bytes before it. memcpy
// reads it without assuming alignment.
std::uint32_t PrefixOf(BSTR text) {
    std::uint32_t bytes;
    std::memcpy(&bytes, reinterpret_cast<const unsigned char*>(text) - sizeof bytes, sizeof bytes);
    return bytes;
}

TEST_F(BstrTest, AllocStringCopiesTextBehindByteLengthAndBeforeTerminator) {
    const OLECHAR source[] = OLESTR("Слайд 1");
    BSTR text = SysAllocString(source);
    ASSERT_NE(text, nullptr);
    EXPECT_NE(text, source);
    EXPECT_EQ(OleText(text), OLESTR("Слайд 1"));
    // The prefix counts bytes without the terminator: 7 characters of 2 bytes give 14, not 16.
    EXPECT_EQ(PrefixOf(text), 7u * sizeof(OLECHAR));
    EXPECT_EQ(text[7], u'\0');
    EXPECT_EQ(SysStringLen(text), 7u);
    EXPECT_EQ(SysStringByteLen(text), 14u);
    SysFreeString(text);
}

TEST_F(BstrTest, EmptyTextIsAStringNotNull) {
    BSTR text = SysAllocString(OLESTR(""));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(SysStringLen(text), 0u);
    EXPECT_EQ(text[0], u'\0');
    SysFreeString(text);
}

TEST_F(BstrTest, AllocStringLenKeepsEmbeddedZerosAndStopsAtTheLength) {
    const OLECHAR source[] = {u'a', u'\0', u'b', u'c', u'd'};
    BSTR text = SysAllocStringLen(source, 3);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(SysStringLen(text), 3u);
    EXPECT_EQ(OleText(text, 3), OleText(OLESTR("a\0b"), 3));
    EXPECT_EQ(text[3], u'\0');
    SysFreeString(text);
}

TEST_F(BstrTest, AllocStringLenWithoutTextGivesZeroedCharacters) {
    BSTR text = SysAllocStringLen(nullptr, 5);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(SysStringLen(text), 5u);
    // Runs to index 5 inclusive, so the terminator after the five characters is checked too.
    for (int i = 0; i <= 5; ++i) EXPECT_EQ(text[i], u'\0') << "at " << i;
    SysFreeString(text);
}

TEST_F(BstrTest, NullIsHandledEverywhere) {
    const std::size_t before = platform::ole::LiveBstrCount();
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    EXPECT_EQ(SysStringByteLen(nullptr), 0u);
    SysFreeString(nullptr);
    EXPECT_EQ(platform::ole::LiveBstrCount(), before);
}

TEST_F(BstrTest, LengthTooLargeForThePrefixFailsWithoutAllocating) {
    const std::size_t before = platform::ole::LiveBstrCount();
    EXPECT_EQ(SysAllocStringLen(nullptr, std::numeric_limits<UINT>::max()), nullptr);
    // Half the maximum is 2147483647 characters, or 4294967294 bytes. That still fits a 32-bit
    // prefix, but adding 2 bytes of terminator and 4 of prefix goes past 32 bits.
    EXPECT_EQ(SysAllocStringLen(nullptr, std::numeric_limits<UINT>::max() / 2), nullptr);
    EXPECT_EQ(platform::ole::LiveBstrCount(), before);
}

TEST_F(BstrTest, LiveCountFollowsEveryAllocationAndFree) {
    const std::size_t before = platform::ole::LiveBstrCount();
    BSTR first = SysAllocString(OLESTR("one"));
    BSTR second = SysAllocStringLen(OLESTR("two"), 2);
    EXPECT_EQ(platform::ole::LiveBstrCount(), before + 2);
    SysFreeString(first);
    EXPECT_EQ(platform::ole::LiveBstrCount(), before + 1);
    SysFreeString(second);
    EXPECT_EQ(platform::ole::LiveBstrCount(), before);
}

}  // namespace
