// A running office and the UNO connection to it: the office is started with
// a profile that no other running office holds and a pipe of its own, so that
// nothing else can reach it or end it, and waited for until it answers.
#pragma once

#include "hosts/office/InsideOffice.h"
#include "hosts/office/OfficeCalls.h"
#include "hosts/office/OfficeProcess.h"
#include "hosts/office/OfficeProfile.h"

#include <com/sun/star/bridge/XBridge.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace hosts::office {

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
    // Whether the office still runs and its end of the connection answers,
    // within kAliveBound (waiting through wait).
    bool Alive(const THostCallWait& wait = {});
    const std::filesystem::path& Profile() const { return profile_.Folder(); }
    // The office's window was shown: from now on it is its user's too, and it
    // stays when this program ends by any road. A headless office, which no
    // one could see, never stays.
    void LeaveToUser();
    bool Headless() const { return headless_; }
    // Ends the office: asks it to, then kills it when it has not ended within
    // a bounded time. An office that holds documents with unsaved changes
    // (the user's own) is left running for its user: asked to end, it would
    // wait for the user to answer its "Save Document?" dialog. So is one that
    // does not answer whether it holds any, unless it cannot hold the user's
    // work (its windows were never shown): that one is killed. Each question
    // to the office has its bound; a dead office is asked nothing.
    void Terminate(const THostCallWait& wait = {}, bool mayHoldUsersWork = true);
    // The sockets of its pipes, which the office removes when it ends in
    // order and its guard removes when it was killed.
    std::vector<std::filesystem::path> Sockets() const;

    // Makes a call to the office on the calls' worker (see OfficeCalls::Run);
    // false when it was given up: the connection is then down for good.
    bool Call(const std::function<void()>& job, const THostCallWait& wait,
              std::optional<std::chrono::milliseconds> bound = std::nullopt) {
        return calls_.Run(job, wait, bound);
    }
    // Whether a call was given up, and the connection taken down.
    bool Abandoned() const { return calls_.Abandoned(); }
    // The calls' worker, for work left for when the calls pause.
    OfficeCalls& Calls() { return calls_; }
    // How many messages this host has written to the office: one for each
    // call into it and for each answer to a call back.
    std::uint64_t MessagesSent() const { return sent_->load(); }
    // The host's page job in this office (InsideOffice.h); none: the host
    // makes each call itself.
    const PageJobRef& PageJob() const { return pageJob_; }
    void SetPageJob(PageJobRef job) { pageJob_ = std::move(job); }
    // Ends the office at once, asking nothing (no call into the office).
    void Kill() { process_->Kill(); }

    static constexpr std::chrono::milliseconds kAliveBound{3000};
    static constexpr std::chrono::milliseconds kUnsavedCheckBound{3000};
    static constexpr std::chrono::milliseconds kTerminateBound{5000};
    static constexpr std::chrono::milliseconds kExitBound{10000};

private:
    ProfileLease profile_;
    bool headless_;
    std::string pipe_;
    std::unique_ptr<OfficeProcess> process_;
    std::shared_ptr<std::atomic<std::uint64_t>> sent_ = std::make_shared<std::atomic<std::uint64_t>>(0);
    com::sun::star::uno::Reference<com::sun::star::bridge::XBridge> bridge_;
    com::sun::star::uno::Reference<com::sun::star::uno::XComponentContext> remoteContext_;
    com::sun::star::uno::Reference<com::sun::star::frame::XDesktop2> desktop_;
    PageJobRef pageJob_;
    // Last: it ends first, once the call out has ended.
    OfficeCalls calls_;
};

}  // namespace hosts::office
