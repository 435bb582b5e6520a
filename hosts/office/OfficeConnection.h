// A running office and the UNO connection to it: the office is started with
// a profile that no other running office holds and a pipe of its own, so that
// nothing else can reach it or end it, and waited for until it answers.
#pragma once

#include "hosts/office/OfficeProcess.h"
#include "hosts/office/OfficeProfile.h"

#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace office {

class OfficeConnection {
public:
    // Starts program (the office's soffice) with a profile from the folder
    // profiles and connects to it. Throws HostError (StartFailure) with the
    // reason when it cannot be started or does not answer within timeout.
    OfficeConnection(const std::filesystem::path& program, const std::filesystem::path& profiles, bool headless,
                     std::chrono::milliseconds timeout);
    // Ends a running office, unless it was left to its user.
    ~OfficeConnection();
    OfficeConnection(const OfficeConnection&) = delete;
    OfficeConnection& operator=(const OfficeConnection&) = delete;

    const com::sun::star::uno::Reference<com::sun::star::frame::XDesktop2>& Desktop() const { return desktop_; }
    const com::sun::star::uno::Reference<com::sun::star::uno::XComponentContext>& Context() const {
        return remoteContext_;
    }
    pid_t ProcessId() const { return process_->Id(); }
    // Whether the office still runs and its end of the connection answers.
    bool Alive();
    const std::filesystem::path& Profile() const { return profile_.Folder(); }
    // The office's window was shown: from now on it is its user's too, and it
    // stays when this program ends by any road. A headless office, which no
    // one could see, never stays.
    void LeaveToUser();
    bool Headless() const { return headless_; }
    // Ends the office: asks it to, then kills it when it has not ended within
    // a bounded time. An office that holds documents with unsaved changes
    // (the user's own) is left running for its user: asked to end, it would
    // wait for the user to answer its "Save Document?" dialog.
    void Terminate();
    // The sockets of its pipes, which the office removes when it ends in
    // order and its guard removes when it was killed.
    std::vector<std::filesystem::path> Sockets() const;

private:
    ProfileLease profile_;
    bool headless_;
    std::string pipe_;
    std::unique_ptr<OfficeProcess> process_;
    com::sun::star::uno::Reference<com::sun::star::uno::XComponentContext> remoteContext_;
    com::sun::star::uno::Reference<com::sun::star::frame::XDesktop2> desktop_;
};

}  // namespace office
