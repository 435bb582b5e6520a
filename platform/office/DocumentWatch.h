// What the office tells about a document by calling back: that it closes it
// (by whatever hand, the user's in the office's window as well as this
// host's), and each change made to it. The office calls back before the call
// that caused it returns, so the host knows before its next call reaches the
// document. Copies watch the same document.
#pragma once

#include "PageColours.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace office {

class DocumentWatch {
public:
    // Starts watching; throws what the office throws.
    explicit DocumentWatch(const DocumentRef& document);
    bool Closed() const { return state_->closed.load(); }
    // How many changes the office has reported so far, this host's own among them.
    std::uint64_t Changes() const { return state_->changes.load(); }

    struct State {
        std::atomic<bool> closed{false};
        std::atomic<std::uint64_t> changes{0};
    };

private:
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace office
