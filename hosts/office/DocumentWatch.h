// What the office tells about a document by calling back: that it closes it
// (by whatever hand, the user's in the office's window as well as this
// host's), and each change made to it. The office calls back before the call
// that caused it returns, so the host knows before its next call reaches the
// document. Copies watch the same document.
//
// Each change reported is a call from the office back into this process,
// which the office waits for: a round trip per background or text colour
// set. While the host makes changes of its own it stops listening for them
// (OwnChanges), and says so to the page map afterwards as before; a change
// the office's user makes in that moment is missed either way.
#pragma once

#include "hosts/office/PageColours.h"

#include <com/sun/star/util/XModifyBroadcaster.hpp>
#include <com/sun/star/util/XModifyListener.hpp>

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>

namespace hosts::office {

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
        int quiet = 0;  // OwnChanges alive, on the host's thread
    };

    // Not told of changes while it lives; nested, the outermost counts. Left
    // by an exception, it counts one change: what the host's changes left in
    // the document is not known, so the page map is made again. Taken for
    // the office (inOffice), it only counts: the office takes the listener
    // off itself, for the one call that makes the changes (ChangeListener()).
    class Quiet {
    public:
        explicit Quiet(const DocumentWatch& watch, bool inOffice = false);
        ~Quiet();
        Quiet(const Quiet&) = delete;
        Quiet& operator=(const Quiet&) = delete;
        // Whether no other Quiet was alive when it was taken.
        bool Outermost() const { return outermost_; }

    private:
        const DocumentWatch& watch_;
        bool inOffice_;
        bool outermost_;
        int exceptions_ = std::uncaught_exceptions();
    };
    [[nodiscard]] Quiet OwnChanges(bool inOffice = false) const { return Quiet(*this, inOffice); }
    // What the office calls back with each change.
    const com::sun::star::uno::Reference<com::sun::star::util::XModifyListener>& ChangeListener() const {
        return listener_;
    }

private:
    std::shared_ptr<State> state_ = std::make_shared<State>();
    com::sun::star::uno::Reference<com::sun::star::util::XModifyBroadcaster> broadcaster_;
    com::sun::star::uno::Reference<com::sun::star::util::XModifyListener> listener_;
};

}  // namespace hosts::office
