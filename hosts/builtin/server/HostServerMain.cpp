// slideremote-host.exe: the built-in presentation host as a COM server in a
// process of its own, as the real presentation program is. COM starts it
// with -Embedding for its first client; /RegServer and /UnregServer register
// it for the current user (with /AllUsers: for the machine, as its installer
// does) and remove that registration again, each with a line that says what
// it did and an exit code (CommandLine.h).
#include "hosts/builtin/Application.h"
#include "hosts/builtin/DispatchObject.h"
#include "hosts/builtin/MemoryBackend.h"
#include "hosts/builtin/server/ClassObjectRegistration.h"
#include "hosts/builtin/server/CommandLine.h"
#include "hosts/builtin/server/ConsoleLine.h"
#include "hosts/builtin/server/HostClass.h"
#include "hosts/builtin/server/HostClassFactory.h"
#include "hosts/builtin/server/LiveObjectReport.h"
#include "hosts/builtin/server/MessageLoop.h"
#include "hosts/builtin/server/ServerLifetime.h"
#include "hosts/builtin/server/ServerRegistration.h"
#include "hosts/builtin/server/ShutdownDeadline.h"
#include "hosts/builtin/window/HostWindow.h"
#include "hosts/registry/ClaimReview.h"
#include "hosts/registry/RegistryKey.h"
#include "platform/ole/ComApartment.h"
#include "platform/ole/OleOwners.h"
#include "platform/vcl/ExecutablePath.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

// How long a server that COM started waits for its client's first object:
// a minute, or SLIDEREMOTE_HOST_CLIENT_WAIT_MS milliseconds (for the tests).
UINT ClientWaitMs() {
    char text[16] = {};
    const DWORD length = GetEnvironmentVariableA("SLIDEREMOTE_HOST_CLIENT_WAIT_MS", text, sizeof text);
    if (length > 0 && length < sizeof text) {
        char* end = nullptr;
        const unsigned long wait = std::strtoul(text, &end, 10);
        if (*end == '\0' && wait > 0 && wait <= 60000) return static_cast<UINT>(wait);
    }
    return 60000;
}

int Serve() {
    // A real presentation program installed since our registration takes the ProgID back from the next client on.
    hosts::registry::YieldToRealProgram();
    hosts::builtin::server::ShutdownDeadline deadline;  // outlives the apartment: it bounds its closing
    const ComApartment apartment;
    if (FAILED(apartment.Result())) return hosts::builtin::server::kExitFailed;

    hosts::builtin::server::ClassObjectRegistration registration;
    hosts::builtin::server::ServerLifetime lifetime([&registration] { registration.Revoke(); });
    hosts::builtin::server::LiveObjectReport report;
    // Every object of the host holds the process open while it lives.
    hosts::builtin::SetObjectLifetimeObserver([&lifetime, &report](bool created) {
        report.Publish(hosts::builtin::LiveObjectCount());
        if (created)
            lifetime.Lock();
        else
            lifetime.Unlock();
    });
    // The built-in model with its window, shown while the host is Visible; its Quit ends the server.
    const hosts::builtin::BackendMaker makeBackend = [&lifetime]() -> std::unique_ptr<hosts::Backend> {
        auto model = hosts::builtin::window::MakeWindowedModel();
        model->AddObserver([state = model.get(), &lifetime] {
            if (state->HasQuit()) lifetime.Stop();
        });
        return model;
    };
    const ComRef<IClassFactory> factory(new hosts::builtin::server::HostClassFactory(makeBackend, lifetime));
    if (FAILED(registration.Register(hosts::builtin::server::kHostClsid, factory.Get())))
        return hosts::builtin::server::kExitFailed;
    // A client that never comes leaves no server behind.
    lifetime.StopUnlessClaimedWithin(ClientWaitMs());

    hosts::builtin::server::RunMessageLoop();
    registration.Revoke();
    hosts::builtin::server::ServeLastCalls(100, 2000);

    // Objects that clients still hold go with the apartment, after this.
    hosts::builtin::SetObjectLifetimeObserver(nullptr);
    deadline.Arm(5000);
    return hosts::builtin::server::kExitDone;
}

int Register(hosts::builtin::server::RegistrationScope scope, bool byInstaller) {
    const hosts::builtin::server::RegistrationResult result =
        hosts::builtin::server::RegisterServer(ExecutablePath(), scope);
    hosts::builtin::server::PrintLine(result.message);
    if (result.claim == hosts::builtin::server::ProgIdClaim::Registered || byInstaller)
        return hosts::builtin::server::kExitDone;
    return hosts::builtin::server::kExitDeclined;
}

int Unregister(hosts::builtin::server::RegistrationScope scope) {
    hosts::builtin::server::PrintLine(hosts::builtin::server::UnregisterServer(scope));
    return hosts::builtin::server::kExitDone;
}

}  // namespace

int main(int argc, char** argv) {
    using hosts::builtin::server::RegistrationScope;
    using hosts::builtin::server::ServerMode;
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    const bool byInstaller = hosts::builtin::server::RunByInstaller(arguments);
    try {
        switch (hosts::builtin::server::ParseCommandLine(arguments)) {
            case ServerMode::Serve:
                return Serve();
            case ServerMode::Register:
                return Register(RegistrationScope::CurrentUser, byInstaller);
            case ServerMode::RegisterForAllUsers:
                return Register(RegistrationScope::AllUsers, byInstaller);
            case ServerMode::Unregister:
                return Unregister(RegistrationScope::CurrentUser);
            case ServerMode::UnregisterForAllUsers:
                return Unregister(RegistrationScope::AllUsers);
            case ServerMode::Unknown:
                break;
        }
    } catch (const hosts::registry::RegistryError& error) {
        hosts::builtin::server::PrintLine(L"The registry refused the change (" +
                                          std::wstring(error.what(), error.what() + std::strlen(error.what())) +
                                          L", code " + std::to_wstring(error.Code()) + L"): nothing more was done.");
        return hosts::builtin::server::kExitFailed;
    }
    // Started by hand, not by COM, the host has no client to serve.
    hosts::builtin::server::PrintLine(
        L"slideremote-host.exe is started by COM; /RegServer or /UnregServer (with /AllUsers: for "
        L"the machine) registers it or removes its registration.");
    return hosts::builtin::server::kExitNoClient;
}
