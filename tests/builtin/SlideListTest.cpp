// The slide list against a plain vector doing the same inserts: positions,
// identities and the order agree after every step, whatever the pattern.
#include "hosts/builtin/SlideList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

using hosts::SlideId;
using hosts::builtin::SlideList;
using hosts::builtin::SlideState;

// The stored values are derived from the id, so a mixed-up slide can be recognised: id 150 gives
// layout 150 % 12 + 1 = 7. The layout stays within 1 to 12.
SlideState Slide(SlideId id) {
    return SlideState{id, static_cast<int>(id % 12) + 1, {static_cast<std::int32_t>(id)}};
}

// Compares three ways of reading the list with the reference: walking it, asking by position, and
// asking for the position of an id. The size is asserted first so that At is not asked for a place
// that does not exist. A failed assertion leaves this helper, not the calling test.
void ExpectSame(const SlideList& list, const std::vector<SlideId>& reference) {
    ASSERT_EQ(list.size(), reference.size());
    std::vector<SlideId> walked;
    list.ForEach(0, list.size(), [&](std::size_t at, const SlideState& slide) {
        // walked holds as many ids as were visited before, so the reported position must count up
        // from 0 without gaps.
        EXPECT_EQ(at, walked.size());
        walked.push_back(slide.id);
    });
    ASSERT_EQ(walked, reference);
    for (std::size_t i = 0; i < reference.size(); ++i) {
        ASSERT_EQ(list.At(i).id, reference[i]) << i;
        ASSERT_EQ(list.PositionOf(reference[i]), i) << i;
    }
}

TEST(SlideListTest, AgreesWithAVectorForEveryPatternOfInserts) {
    struct Pattern {
        const char* name;
        std::size_t (*where)(std::size_t size, std::mt19937& random);
    };
    // Each function gives a place from 0 to size, both included, because inserting at size
    // appends. "second" falls back to 0 for an empty list, where 1 would be past the end.
    const Pattern patterns[] = {
        {"at the front", [](std::size_t, std::mt19937&) -> std::size_t { return 0; }},
        {"at the end", [](std::size_t size, std::mt19937&) { return size; }},
        {"second", [](std::size_t size, std::mt19937&) -> std::size_t { return size == 0 ? 0 : 1; }},
        {"in the middle", [](std::size_t size, std::mt19937&) { return size / 2; }},
        {"anywhere", [](std::size_t size,
                        std::mt19937& random) { return std::uniform_int_distribution<std::size_t>(0, size)(random); }},
    };
    for (const Pattern& pattern : patterns) {
        SCOPED_TRACE(pattern.name);
        // The fixed seed, set anew for each pattern, makes a failure repeatable.
        std::mt19937 random(7);
        SlideList list;
        std::vector<SlideId> reference;
        ExpectSame(list, reference);
        for (SlideId id = 1; id <= 600; ++id) {
            const std::size_t at = pattern.where(reference.size(), random);
            list.Insert(at, Slide(id));
            reference.insert(reference.begin() + static_cast<std::ptrdiff_t>(at), id);
            // A comparison goes through the whole list, so it runs after each of the first 19
            // inserts and then at multiples of 97, such as 97 and 194. The call after the loop
            // covers the full 600.
            if (id % 97 == 0 || id < 20) ExpectSame(list, reference);
        }
        ExpectSame(list, reference);
    }
}

TEST(SlideListTest, FindsBySlideAndKeepsWhatWasStored) {
    SlideList list;
    // Identities increase but need not be consecutive: other presentations take some.
    for (SlideId id = 3; id < 300; id += 3) list.Insert(0, Slide(id));
    // The ids present are 3, 6, up to 297: 1 lies below them all, 301 above them all, and 4 in a
    // gap between two.
    EXPECT_EQ(list.Find(1), nullptr);
    EXPECT_EQ(list.Find(301), nullptr);
    EXPECT_FALSE(list.PositionOf(4).has_value());
    ASSERT_NE(list.Find(150), nullptr);
    EXPECT_EQ(list.Find(150)->layout, Slide(150).layout);
    // Find gives access to the stored slide itself, so the change must be visible when the slide
    // is reached by position.
    list.Find(150)->colors[1] = 0x123456;
    EXPECT_EQ(list.At(*list.PositionOf(150)).colors[1], 0x123456);
    EXPECT_EQ(list.At(0).id, 297u) << "the last inserted at the front comes first";
}

TEST(SlideListTest, ForEachStopsAtTheEnd) {
    SlideList list;
    for (SlideId id = 1; id <= 10; ++id) list.Insert(list.size(), Slide(id));
    std::vector<std::size_t> seen;
    // Asks for 100 slides from position 7 of 10; the count is cut to the three that are left.
    list.ForEach(7, 100, [&](std::size_t at, const SlideState&) { seen.push_back(at); });
    EXPECT_EQ(seen, (std::vector<std::size_t>{7, 8, 9}));
    seen.clear();
    // A start equal to the size is allowed and visits nothing, as does any start at 0 in an empty
    // list.
    list.ForEach(10, 5, [&](std::size_t at, const SlideState&) { seen.push_back(at); });
    EXPECT_TRUE(seen.empty());
    SlideList none;
    none.ForEach(0, 5, [&](std::size_t at, const SlideState&) { seen.push_back(at); });
    EXPECT_TRUE(seen.empty());
}

}  // namespace
