/*
 * Listens for a document's closing and records it in an atomic flag. Listener and watch share the
 * flag's ownership, so a late callback still finds it alive.
 */
#include "DocumentWatch.h"

#include <com/sun/star/util/XCloseBroadcaster.hpp>
#include <com/sun/star/util/XCloseListener.hpp>
#include <cppuhelper/implbase1.hxx>

namespace office {

namespace css = com::sun::star;

namespace {

// Called by the office from the connection's own threads: it only sets the flag.
class ClosingListener final : public cppu::WeakImplHelper1<css::util::XCloseListener> {
public:
    explicit ClosingListener(std::shared_ptr<std::atomic<bool>> closed) : closed_(std::move(closed)) {}

    // Closing is vetoed by throwing from here; the empty body lets it go on.
    void SAL_CALL queryClosing(const css::lang::EventObject&, sal_Bool) override {}
    void SAL_CALL notifyClosing(const css::lang::EventObject&) override { closed_->store(true); }
    // A document disposed without a closing notice counts as closed too.
    void SAL_CALL disposing(const css::lang::EventObject&) override { closed_->store(true); }

private:
    std::shared_ptr<std::atomic<bool>> closed_;
};

}  // namespace

DocumentWatch::DocumentWatch(const DocumentRef& document) {
    css::uno::Reference<css::util::XCloseBroadcaster> broadcaster(document, css::uno::UNO_QUERY_THROW);
    broadcaster->addCloseListener(new ClosingListener(closed_));
}

}  // namespace office
