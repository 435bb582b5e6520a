/*
 * Notes in a shared state_ that a document has changed or closed. The listener does nothing but
 * update it. Quiet takes the modify listener off while the host makes its own changes, and puts it
 * back afterwards.
 */
#include "hosts/office/DocumentWatch.h"

#include <com/sun/star/util/XCloseBroadcaster.hpp>
#include <com/sun/star/util/XCloseListener.hpp>
#include <com/sun/star/util/XModifyBroadcaster.hpp>
#include <com/sun/star/util/XModifyListener.hpp>
#include <cppuhelper/implbase2.hxx>

namespace hosts::office {

namespace css = com::sun::star;

namespace {

// Called by the office from the connection's own threads: it only counts.
class Listener final : public cppu::WeakImplHelper2<css::util::XCloseListener, css::util::XModifyListener> {
public:
    explicit Listener(std::shared_ptr<DocumentWatch::State> state) : state_(std::move(state)) {}

    void SAL_CALL queryClosing(const css::lang::EventObject&, sal_Bool) override {}
    void SAL_CALL notifyClosing(const css::lang::EventObject&) override { state_->closed.store(true); }
    void SAL_CALL modified(const css::lang::EventObject&) override { ++state_->changes; }
    // A document that is disposed of without a closing notice counts as closed as well.
    void SAL_CALL disposing(const css::lang::EventObject&) override { state_->closed.store(true); }

private:
    std::shared_ptr<DocumentWatch::State> state_;
};

}  // namespace

DocumentWatch::DocumentWatch(const DocumentRef& document)
    : broadcaster_(document, css::uno::UNO_QUERY_THROW), listener_(new Listener(state_)) {
    css::uno::Reference<css::util::XCloseBroadcaster>(document, css::uno::UNO_QUERY_THROW)
        ->addCloseListener(css::uno::Reference<css::util::XCloseListener>(listener_, css::uno::UNO_QUERY_THROW));
    broadcaster_->addModifyListener(listener_);
}

DocumentWatch::Quiet::Quiet(const DocumentWatch& watch, bool inOffice)
    : watch_(watch), inOffice_(inOffice), outermost_(watch.state_->quiet == 0) {
    // Removed before quiet goes up: if the office throws here, the count is still right, as no
    // destructor will run for this object.
    if (outermost_ && !inOffice_) watch_.broadcaster_->removeModifyListener(watch_.listener_);
    ++watch_.state_->quiet;
}

DocumentWatch::Quiet::~Quiet() {
    // Leaving through an exception counts as a change, since the listener may have missed what was
    // done before the failure.
    if (std::uncaught_exceptions() > exceptions_) ++watch_.state_->changes;
    // Nested scopes take quiet from 1 to 2 and back, and only the one that brings it to 0 goes on
    // to listen again.
    if (--watch_.state_->quiet != 0 || inOffice_) return;
    try {
        watch_.broadcaster_->addModifyListener(watch_.listener_);
    } catch (...) {
        // The document or the office has gone: the next call finds out.
    }
}

}  // namespace hosts::office
