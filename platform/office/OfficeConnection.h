// A running office and the UNO connection to it: the office is started with
// its own profile and a pipe of its own, and waited for until it answers.
#pragma once

#include "OfficeProcess.h"

#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>

#include <chrono>
#include <filesystem>
#include <memory>

namespace office {

class OfficeConnection {
public:
    // Starts the office and connects to it. Throws HostError (StartFailure)
    // when it cannot be started or does not answer within timeout.
    OfficeConnection(const std::filesystem::path& profile, bool headless, std::chrono::milliseconds timeout);
    // Leaves a running office running.
    ~OfficeConnection();
    OfficeConnection(const OfficeConnection&) = delete;
    OfficeConnection& operator=(const OfficeConnection&) = delete;

    const com::sun::star::uno::Reference<com::sun::star::frame::XDesktop2>& Desktop() const { return desktop_; }
    pid_t ProcessId() const { return process_->Id(); }
    // Whether the office still runs and its end of the connection answers.
    bool Alive();
    // Ends the office: asks it to, then kills it when it has not ended
    // within a bounded time.
    void Terminate();

private:
    std::unique_ptr<OfficeProcess> process_;
    com::sun::star::uno::Reference<com::sun::star::uno::XComponentContext> remoteContext_;
    com::sun::star::uno::Reference<com::sun::star::frame::XDesktop2> desktop_;
};

}  // namespace office
