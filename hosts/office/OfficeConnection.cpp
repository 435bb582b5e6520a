#include "hosts/office/OfficeConnection.h"

#include "hosts/office/CountedConnection.h"
#include "hosts/office/OfficeErrors.h"
#include "hosts/office/OfficePipe.h"
#include "hosts/office/UnoBootstrap.h"
#include "hosts/office/UnoText.h"

#include <com/sun/star/bridge/BridgeFactory.hpp>
#include <com/sun/star/connection/Connector.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/util/XModifiable.hpp>

#include <signal.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace hosts::office {

namespace css = com::sun::star;
using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

namespace {

// The bridge writes to the office's pipe: an office that has just died would
// end this whole process by SIGPIPE, where the write should fail with EPIPE
// and the call with the office gone. A handler the program set stays.
void IgnoreBrokenPipes() {
    struct sigaction current {};
    if (sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGPIPE, &ignore, nullptr);
    }
}

// 3 to 8 s, different for each start, so that offices that failed together
// do not start again together, nor while the others still start.
std::chrono::milliseconds RestartPause() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    return std::chrono::milliseconds(3000 + (static_cast<unsigned long long>(now) ^ getpid()) % 5000);
}

std::string Duration(std::chrono::milliseconds timeout) {
    const auto ms = timeout.count();
    // 30000 reads as "30 s" and 1500 as "1500 ms", so no fraction is rounded away.
    return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
}

// Why program cannot run, or empty when it looks runnable.
std::string NotRunnable(const std::filesystem::path& program) {
    std::error_code error;
    // The error_code form does not throw; a path that cannot be examined is reported as missing
    // too.
    if (!std::filesystem::exists(program, error))
        return "LibreOffice Impress is not installed: " + program.string() + " is missing";
    if (access(program.c_str(), X_OK) != 0) return program.string() + " cannot be run: " + std::strerror(errno);
    return {};
}

// Takes the connection down: every call out on it ends with a failure, at
// once, whether or not the office answers.
void TakeDown(const Reference<css::bridge::XBridge>& bridge) {
    try {
        Reference<css::lang::XComponent> component(bridge, UNO_QUERY);
        if (component.is()) component->dispose();
    } catch (...) {
        // A bridge that fails to go down is down already.
    }
}

// Whether the office holds a document with unsaved changes.
bool HoldsUnsavedWork(const Reference<css::frame::XDesktop2>& desktop) {
    try {
        Reference<css::container::XEnumeration> components = desktop->getComponents()->createEnumeration();
        while (components->hasMoreElements()) {
            // A component that is not modifiable gives an empty reference here and is skipped.
            Reference<css::util::XModifiable> document(components->nextElement(), UNO_QUERY);
            if (document.is() && document->isModified()) return true;
        }
    } catch (const css::uno::Exception&) {
        // An office that cannot tell is asked to end like any other.
    }
    return false;
}

}  // namespace

OfficeConnection::OfficeConnection(const std::filesystem::path& program, const std::filesystem::path& profiles,
                                   bool headless, std::chrono::milliseconds timeout)
    : profile_([&] {
          if (const std::string why = NotRunnable(program); !why.empty()) throw StartFailure(why);
          if (const std::string why = WhyPipesCannotBePrivate(); !why.empty()) throw StartFailure(why);
          return ProfileLease::Take(profiles);
      }()),
      headless_(headless),
      calls_([this] { TakeDown(bridge_); }, [this] { process_->Kill(); }) {
    IgnoreBrokenPipes();
    pipe_ = NewPipeName();
    const std::string& pipe = pipe_;
    // An office of this profile that was killed left its sockets; none runs
    // on it now that the profile is held here.
    if (IsPipeName(profile_.Recorded())) RemoveOwnSocket(PipeSocket(profile_.Recorded()).c_str());
    RemoveOwnSocket(InstanceSocket(profile_.Folder()).c_str());
    profile_.Record(pipe);
    std::vector<std::string> args = {
        "-env:UserInstallation=" + FileUrl(profile_.Folder()),
        "--accept=pipe,name=" + pipe + ";urp;",
        "--norestore",
        "--nologo",
        "--nodefault",
        "--nolockcheck",
    };
    if (headless) args.push_back("--headless");

    // The bridge is this host's own, so that it can be taken down when the
    // office does not answer.
    Reference<css::connection::XConnector> connector;
    Reference<css::bridge::XBridgeFactory2> bridges;
    try {
        connector = css::connection::Connector::create(LocalContext());
        bridges = css::bridge::BridgeFactory::create(LocalContext());
    } catch (const css::uno::Exception& e) {
        throw StartFailure("the UNO environment cannot start: " + ToUtf8(e.Message));
    } catch (const std::exception& e) {
        throw StartFailure(std::string("the UNO environment cannot start: ") + e.what());
    }

    const auto start = [&] {
        try {
            process_ = std::make_unique<OfficeProcess>(program.string(), args, profile_.LockDescriptor(), Sockets());
        } catch (const std::exception& e) {
            throw StartFailure(e.what());
        }
    };
    start();
    std::string firstEnding;

    const auto deadline = std::chrono::steady_clock::now() + timeout;
    const rtl::OUString connection = ToOUString("pipe,name=" + pipe);
    try {
        for (;;) {
            try {
                bridge_ = bridges->createBridge("", "urp", Counted(connector->connect(connection), sent_), {});
                remoteContext_.set(bridge_->getInstance("StarOffice.ComponentContext"), UNO_QUERY_THROW);
                break;
            } catch (const css::connection::NoConnectException&) {
                if (!process_->Running()) {
                    // An office started while others start (ten remotes at
                    // once) now and then ends at once: on X it trips over a
                    // window of another that has just gone. Started again
                    // once the others are through, at a moment of its own.
                    if (firstEnding.empty()) {
                        firstEnding = process_->Ending();
                        std::this_thread::sleep_for(RestartPause());
                        start();
                        continue;
                    }
                    throw StartFailure("the office ended before it answered (" + firstEnding +
                                       "), and again when started once more (" + process_->Ending() + ")");
                }
                if (std::chrono::steady_clock::now() >= deadline) {
                    process_->Kill();
                    throw StartFailure("the office did not answer within " + Duration(timeout));
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
        desktop_ = css::frame::Desktop::create(remoteContext_);
    } catch (const hosts::HostError&) {
        throw;
    } catch (const css::uno::Exception& e) {
        process_->Kill();
        throw StartFailure("the office cannot be reached: " + ToUtf8(e.Message));
    }
}

OfficeConnection::~OfficeConnection() = default;

bool OfficeConnection::Alive(const THostCallWait& wait) {
    if (Abandoned() || !process_->Running()) return false;
    bool answers = false;
    const bool answered = Call(
        [&] {
            try {
                answers = remoteContext_->getServiceManager().is();
            } catch (...) {
                // Whatever fails, the office did not answer: not alive.
            }
        },
        wait, kAliveBound);
    return answered && answers;
}

std::vector<std::filesystem::path> OfficeConnection::Sockets() const {
    return {PipeSocket(pipe_), InstanceSocket(profile_.Folder())};
}

void OfficeConnection::LeaveToUser() {
    if (!headless_) process_->LeaveToUser();
}

void OfficeConnection::Terminate(const THostCallWait& wait, bool mayHoldUsersWork) {
    if (!process_->Running()) return;
    bool mayKill = !mayHoldUsersWork;
    if (!Abandoned()) {
        bool unsaved = false;
        const bool told = Call([&] { unsaved = HoldsUnsavedWork(desktop_); }, wait, kUnsavedCheckBound);
        if (told && unsaved) {
            LeaveToUser();
            return;
        }
        mayKill = mayKill || told;
        if (told) {
            Call(
                [&] {
                    try {
                        desktop_->terminate();
                    } catch (...) {
                        // The bridge goes down with the office, sometimes in the middle of this call.
                    }
                },
                wait, kTerminateBound);
        }
    }
    if (Abandoned() && !mayKill) {
        // It did not say whether it holds the user's work: it stays theirs.
        LeaveToUser();
        return;
    }
    bool ended = false;
    if (!Abandoned()) Call([&] { ended = process_->WaitForExit(kExitBound); }, wait, kExitBound + kAliveBound);
    if (!ended) process_->Kill();
}

}  // namespace hosts::office
