/*
 * Wraps a connection so that each write adds one to a counter shared with the caller, while every
 * call, writes included, is passed on to the wrapped connection. Reads are not counted.
 */
#include "hosts/office/CountedConnection.h"

#include <cppuhelper/implbase1.hxx>

namespace hosts::office {

namespace css = com::sun::star;
using css::uno::Reference;
using css::uno::Sequence;

namespace {

// Called on the bridge's own threads.
class CountedConnection final : public cppu::WeakImplHelper1<css::connection::XConnection> {
public:
    CountedConnection(Reference<css::connection::XConnection> connection, MessageCount count)
        : connection_(std::move(connection)), count_(std::move(count)) {}

    sal_Int32 SAL_CALL read(Sequence<sal_Int8>& data, sal_Int32 length) override {
        return connection_->read(data, length);
    }
    void SAL_CALL write(const Sequence<sal_Int8>& data) override {
        // Counted before the write is passed on, so a write that throws is counted too. The
        // counter is atomic, so it can be read while another thread writes.
        ++*count_;
        connection_->write(data);
    }
    void SAL_CALL flush() override { connection_->flush(); }
    void SAL_CALL close() override { connection_->close(); }
    rtl::OUString SAL_CALL getDescription() override { return connection_->getDescription(); }

private:
    const Reference<css::connection::XConnection> connection_;
    // Shared ownership keeps the counter alive as long as the connection may still write.
    const MessageCount count_;
};

}  // namespace

Reference<css::connection::XConnection> Counted(Reference<css::connection::XConnection> connection,
                                                MessageCount count) {
    return new CountedConnection(std::move(connection), std::move(count));
}

}  // namespace hosts::office
