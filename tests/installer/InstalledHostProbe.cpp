// installed_host_probe [COUNT]: starts whatever "PowerPoint.Application" leads
// to, says which server that is, runs one command (a presentation added) and
// reads back what it did, then quits the host. Exit code 0 when the host has
// COUNT presentations afterwards (1 unless given: its own alone).
#include "automation/LateBoundCall.h"
#include "automation/OleErrors.h"
#include "automation/Variant.h"
#include "commands/HostCommands.h"
#include "platform/ole/ComApartment.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The server that COM starts for the ProgID: its class's LocalServer32.
std::wstring ServerCommand() {
    CLSID clsid{};
    if (FAILED(CLSIDFromProgID(L"PowerPoint.Application", &clsid))) return L"(the ProgID is not registered)";
    wchar_t clsidText[40] = {};
    StringFromGUID2(clsid, clsidText, 40);
    const std::wstring key = std::wstring(L"CLSID\\") + clsidText + L"\\LocalServer32";
    wchar_t command[1024] = {};
    DWORD size = sizeof command;
    if (RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, command, &size) != ERROR_SUCCESS)
        return std::wstring(clsidText) + L" (no LocalServer32)";
    return std::wstring(clsidText) + L" " + command;
}

int Probe(long expected) {
    std::printf("PowerPoint.Application -> %ls\n", ServerCommand().c_str());
    Variant app;
    StartHost(app);
    AddPresentation(app);
    const Variant count = Get(Get(app, "Presentations"), "Count");
    const long presentations = count.Type() == VT_I4 ? count.Get().lVal : -1;
    std::printf("Presentations.Add, then Presentations.Count = %ld\n", presentations);
    QuitHost(app);
    return presentations == expected ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const long expected = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 1;
    const ComApartment apartment;
    if (FAILED(apartment.Result())) {
        std::printf("CoInitialize failed: 0x%08lx\n", static_cast<unsigned long>(apartment.Result()));
        return 1;
    }
    try {
        return Probe(expected);
    } catch (const Exception& failure) {
        std::printf("the host failed: %s\n", failure.Message().c_str());
        return 1;
    }
}
