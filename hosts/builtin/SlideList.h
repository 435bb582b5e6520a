// The slides of one presentation in their order. A slide is found by its
// position and by its identity, its position is read back and a slide is
// inserted anywhere, each in time logarithmic in the number of slides: a
// presentation of 10,000 slides answers as fast as one of ten.
#pragma once

#include "hosts/Backend.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace hosts::builtin {

struct SlideState {
    SlideId id;
    int layout;
    std::array<std::int32_t, 8> colors;  // scheme entries 1 to 8, as 0x00BBGGRR
};

class SlideList {
public:
    std::size_t size() const noexcept { return slides_.size(); }
    bool empty() const noexcept { return slides_.empty(); }

    // The slide at a position, 0-based and below size().
    SlideState& At(std::size_t position) noexcept { return slides_[Select(position)]; }
    const SlideState& At(std::size_t position) const noexcept { return slides_[Select(position)]; }

    // The slide with that identity, or null when the list does not hold it.
    SlideState* Find(SlideId id) noexcept;
    // Its position, or nothing when the list does not hold it.
    std::optional<std::size_t> PositionOf(SlideId id) const noexcept;

    // Puts the slide at a position in 0..size(). Identities are handed out
    // in increasing order, so each slide inserted has a larger one than any
    // already held.
    void Insert(std::size_t position, const SlideState& slide);

    // Calls visit(position, slide) for count slides from first on, in order
    // (fewer when the list ends first).
    template <class Visit>
    void ForEach(std::size_t first, std::size_t count, Visit&& visit) const {
        if (first >= size()) return;
        std::uint32_t n = Select(first);
        for (std::size_t i = 0; i < count && n != kNone; ++i, n = Next(n)) visit(first + i, slides_[n]);
    }

private:
    // An order-statistic treap: ordered by position (each node knows the size
    // of its subtree), heap-ordered by a priority hashed from the identity.
    // Nodes stay in the order they were inserted, which is the order of
    // their identities, so an identity is found by binary search. The links
    // are kept apart from the slides, so that a walk down the tree reads
    // little memory (20 bytes a node).
    static constexpr std::uint32_t kNone = UINT32_MAX;
    struct Node {
        std::uint32_t left = kNone, right = kNone, parent = kNone;
        std::uint32_t size = 1;
        std::uint32_t priority = 0;
    };

    std::uint32_t SizeOf(std::uint32_t n) const noexcept { return n == kNone ? 0 : nodes_[n].size; }
    std::uint32_t Select(std::size_t position) const noexcept;
    std::uint32_t Next(std::uint32_t n) const noexcept;
    std::uint32_t IndexOf(SlideId id) const noexcept;
    void RotateUp(std::uint32_t x) noexcept;

    std::vector<Node> nodes_;
    std::vector<SlideState> slides_;  // slides_[n] is node n's
    std::uint32_t root_ = kNone;
};

}  // namespace hosts::builtin
