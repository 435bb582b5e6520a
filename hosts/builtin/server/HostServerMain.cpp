// slideremote-host.exe: the built-in presentation host as a COM server in a
// process of its own, as the real presentation program is. COM starts it
// with -Embedding for its first client; /RegServer and /UnregServer register
// it for the current user (with /AllUsers: for the machine, as its installer
// does) and remove that registration again.
#include "hosts/builtin/Application.h"
#include "hosts/builtin/DispatchObject.h"
#include "hosts/builtin/MemoryBackend.h"
#include "hosts/builtin/server/ClassObjectRegistration.h"
#include "hosts/builtin/server/CommandLine.h"
#include "hosts/builtin/server/HostClass.h"
#include "hosts/builtin/server/HostClassFactory.h"
#include "hosts/builtin/server/LiveObjectReport.h"
#include "hosts/builtin/server/MessageLoop.h"
#include "hosts/builtin/server/RegistryKey.h"
#include "hosts/builtin/server/ServerLifetime.h"
#include "hosts/builtin/server/ServerRegistration.h"
#include "hosts/builtin/server/ShutdownDeadline.h"
#include "hosts/builtin/window/HostWindow.h"
#include "platform/ole/ComApartment.h"
#include "platform/ole/OleOwners.h"
#include "platform/vcl/ExecutablePath.h"

#include <cstdlib>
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
    hostserver::ShutdownDeadline deadline;  // outlives the apartment: it bounds its closing
    const ComApartment apartment;
    if (FAILED(apartment.Result())) return 1;

    hostserver::ClassObjectRegistration registration;
    hostserver::ServerLifetime lifetime([&registration] { registration.Revoke(); });
    hostserver::LiveObjectReport report;
    // Every object of the host holds the process open while it lives.
    pphost::SetObjectLifetimeObserver([&lifetime, &report](bool created) {
        report.Publish(pphost::LiveObjectCount());
        if (created)
            lifetime.Lock();
        else
            lifetime.Unlock();
    });
    // The built-in model with its window, shown while the host is Visible; its Quit ends the server.
    const pphost::BackendMaker makeBackend = [&lifetime]() -> std::unique_ptr<pphost::Backend> {
        auto model = pphost::window::MakeWindowedModel();
        model->AddObserver([state = model.get(), &lifetime] {
            if (state->HasQuit()) lifetime.Stop();
        });
        return model;
    };
    const ComRef<IClassFactory> factory(new hostserver::HostClassFactory(makeBackend, lifetime));
    if (FAILED(registration.Register(hostserver::kHostClsid, factory.Get()))) return 1;
    // A client that never comes leaves no server behind.
    lifetime.StopUnlessClaimedWithin(ClientWaitMs());

    hostserver::RunMessageLoop();
    registration.Revoke();
    hostserver::ServeLastCalls(100, 2000);

    // Objects that clients still hold go with the apartment, after this.
    pphost::SetObjectLifetimeObserver(nullptr);
    deadline.Arm(5000);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    try {
        switch (hostserver::ParseCommandLine(arguments)) {
            case hostserver::ServerMode::Serve:
                return Serve();
            case hostserver::ServerMode::Register:
                hostserver::RegisterServer(ExecutablePath());
                return 0;
            case hostserver::ServerMode::RegisterForAllUsers:
                hostserver::RegisterServer(ExecutablePath(), hostserver::RegistrationScope::AllUsers);
                return 0;
            case hostserver::ServerMode::Unregister:
                hostserver::UnregisterServer();
                return 0;
            case hostserver::ServerMode::Unknown:
                break;
        }
    } catch (const hostserver::RegistryError&) {
        return 1;
    }
    // Started by hand, not by COM, the host has no client to serve.
    return 2;
}
