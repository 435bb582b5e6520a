// The connection to the office, counting what this host writes to it: a
// message for each call into the office and for each answer to a call back.
// What a click costs in round trips is then known, not guessed.
#pragma once

#include <com/sun/star/connection/XConnection.hpp>

#include <atomic>
#include <cstdint>
#include <memory>

namespace hosts::office {

using MessageCount = std::shared_ptr<std::atomic<std::uint64_t>>;

// connection, its writes counted in count.
com::sun::star::uno::Reference<com::sun::star::connection::XConnection> Counted(
    com::sun::star::uno::Reference<com::sun::star::connection::XConnection> connection, MessageCount count);

}  // namespace hosts::office
