#include "hosts/builtin/SlideList.h"

#include <algorithm>

namespace hosts::builtin {
namespace {

// A well-mixed priority from an identity (splitmix64's finaliser), so that
// the tree is balanced whatever the order of insertion, and the same every run.
std::uint32_t PriorityOf(SlideId id) noexcept {
    std::uint64_t z = id + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<std::uint32_t>((z ^ (z >> 31)) >> 32);
}

}  // namespace

// position must be below size(), or the walk leaves the tree and indexes with kNone.
std::uint32_t SlideList::Select(std::size_t position) const noexcept {
    std::uint32_t n = root_;
    for (;;) {
        const std::uint32_t left = SizeOf(nodes_[n].left);
        if (position < left) {
            n = nodes_[n].left;
        } else if (position == left) {
            return n;
        } else {
            // Skips the left subtree and this node: position 5 with 3 on the left becomes 1 within
            // the right subtree.
            position -= left + 1;
            n = nodes_[n].right;
        }
    }
}

std::uint32_t SlideList::Next(std::uint32_t n) const noexcept {
    if (nodes_[n].right != kNone) {
        n = nodes_[n].right;
        while (nodes_[n].left != kNone) n = nodes_[n].left;
        return n;
    }
    // With no right subtree, the successor is the first ancestor reached from its left side;
    // climbing past the root means n was the last.
    for (std::uint32_t p = nodes_[n].parent; p != kNone; n = p, p = nodes_[p].parent)
        if (nodes_[p].left == n) return p;
    return kNone;
}

std::uint32_t SlideList::IndexOf(SlideId id) const noexcept {
    const auto at = std::lower_bound(slides_.begin(), slides_.end(), id,
                                     [](const SlideState& slide, SlideId wanted) { return slide.id < wanted; });
    return at != slides_.end() && at->id == id ? static_cast<std::uint32_t>(at - slides_.begin()) : kNone;
}

SlideState* SlideList::Find(SlideId id) noexcept {
    const std::uint32_t n = IndexOf(id);
    return n == kNone ? nullptr : &slides_[n];
}

std::optional<std::size_t> SlideList::PositionOf(SlideId id) const noexcept {
    std::uint32_t n = IndexOf(id);
    if (n == kNone) return std::nullopt;
    std::size_t position = SizeOf(nodes_[n].left);
    // A climb from a right child adds the parent and its left subtree, which come before: 2 on the
    // left of n and 3 on the parent's left give 2 + 3 + 1 = 6.
    for (std::uint32_t p = nodes_[n].parent; p != kNone; n = p, p = nodes_[p].parent)
        if (nodes_[p].right == n) position += SizeOf(nodes_[p].left) + 1;
    return position;
}

void SlideList::Insert(std::size_t position, const SlideState& slide) {
    const auto x = static_cast<std::uint32_t>(nodes_.size());
    slides_.push_back(slide);
    nodes_.emplace_back().priority = PriorityOf(slide.id);
    if (root_ == kNone) {
        root_ = x;
        return;
    }
    // Down to a free place at that position, counting the new node in every
    // subtree on the way; then up as far as its priority says.
    std::uint32_t n = root_;
    for (;;) {
        Node& node = nodes_[n];
        ++node.size;
        const std::uint32_t left = SizeOf(node.left);
        // Equal goes left, so the new slide lands before the one now at that position. The
        // reference holds because nodes_ has already grown.
        std::uint32_t& child = position <= left ? node.left : node.right;
        if (position > left) position -= left + 1;
        if (child == kNone) {
            child = x;
            break;
        }
        n = child;
    }
    nodes_[x].parent = n;
    while (nodes_[x].parent != kNone && nodes_[nodes_[x].parent].priority < nodes_[x].priority) RotateUp(x);
}

void SlideList::RotateUp(std::uint32_t x) noexcept {
    Node& node = nodes_[x];
    const std::uint32_t p = node.parent;
    Node& parent = nodes_[p];
    const std::uint32_t g = parent.parent;
    if (parent.left == x) {
        parent.left = node.right;
        // The subtree between the two nodes changes parent, which keeps the order of positions.
        if (node.right != kNone) nodes_[node.right].parent = p;
        node.right = p;
    } else {
        parent.right = node.left;
        if (node.left != kNone) nodes_[node.left].parent = p;
        node.left = p;
    }
    parent.parent = x;
    node.parent = g;
    if (g == kNone)
        root_ = x;
    else if (nodes_[g].left == p)
        nodes_[g].left = x;
    else
        nodes_[g].right = x;
    // The old parent comes first, as it is now below x and its size goes into x's.
    parent.size = SizeOf(parent.left) + SizeOf(parent.right) + 1;
    node.size = SizeOf(node.left) + SizeOf(node.right) + 1;
}

}  // namespace hosts::builtin
