// wine_call_bench [REPETITIONS] [CALLS]: one late-bound call, GetIDsOfNames
// and then Invoke of the get "Visible", made CALLS times on the
// built-in host's server (slideremote-host.exe, its class registered by
// /RegServer) and on the benchmark's bare server (bare_server.exe), each in a
// process of its own as COM starts it. Within each of the REPETITIONS the two
// take turns every ten calls; both are started and called a hundred times
// before the first. Prints the median time per call of each and their ratio,
// and then the two servers' peak working sets.
#include "bench/windows/BareServerClass.h"
#include "bench/windows/Figures.h"
#include "hosts/builtin/server/HostClass.h"
#include "platform/ole/ComApartment.h"
#include "platform/ole/OleOwners.h"
#include "platform/ole/WindowsOwners.h"

// GetProcessMemoryInfo from kernel32 (K32GetProcessMemoryInfo), not psapi.dll.
#define PSAPI_VERSION 2
#include <psapi.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>

namespace {

ComRef<IDispatch> Start(REFCLSID clsid, const char* name) {
    ComRef<IDispatch> server;
    const HRESULT result = CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch, server.PutVoid());
    if (FAILED(result)) {
        std::fprintf(stderr, "wine_call_bench: %s did not start (0x%08lX)\n", name, static_cast<unsigned long>(result));
        std::exit(1);
    }
    return server;
}

// Seconds that `calls` late-bound gets in a row take.
double TimeCalls(IDispatch& server, int calls) {
    const double start = bench::Now();
    for (int i = 0; i < calls; ++i) {
        OLECHAR name[sizeof bench::kMemberName / sizeof(wchar_t)];
        std::copy(std::begin(bench::kMemberName), std::end(bench::kMemberName), name);
        LPOLESTR names[] = {name};
        DISPID id = DISPID_UNKNOWN;
        DISPPARAMS none{};
        VARIANT result;
        VariantInit(&result);
        if (FAILED(server.GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id)) ||
            FAILED(server.Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, &result, nullptr,
                                 nullptr)) ||
            result.vt != VT_BOOL) {
            std::fprintf(stderr, "wine_call_bench: the get failed\n");
            std::exit(1);
        }
    }
    return bench::Now() - start;
}

// Calls in a row on one server before the other's turn.
constexpr int kRound = 10;

struct PerCall {
    double host = 0;
    double bare = 0;
};

// One repetition: `calls` gets on each server, in rounds of kRound that
// alternate between the two, the host first in every other round, so that
// both meet the same load on the machine.
PerCall TimeRepetition(IDispatch& host, IDispatch& bare, int calls) {
    PerCall seconds;
    for (int done = 0, round = 0; done < calls; done += kRound, ++round) {
        const int count = std::min(kRound, calls - done);
        if (round % 2 == 0) {
            seconds.host += TimeCalls(host, count);
            seconds.bare += TimeCalls(bare, count);
        } else {
            seconds.bare += TimeCalls(bare, count);
            seconds.host += TimeCalls(host, count);
        }
    }
    return {seconds.host / calls, seconds.bare / calls};
}

// The peak working set in KiB of the running process whose executable is
// `name` (one of each runs in the benchmark's prefix); 0 where none is found.
double PeakWorkingSetKib(std::wstring_view name) {
    const UniqueHandle snapshotOwner(HandleOrNull(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0)));
    if (!snapshotOwner) return 0;
    const HANDLE snapshot = snapshotOwner.Get();
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    double kib = 0;
    for (BOOL more = Process32FirstW(snapshot, &entry); more && kib == 0; more = Process32NextW(snapshot, &entry)) {
        if (lstrcmpiW(entry.szExeFile, std::wstring(name).c_str()) != 0) continue;
        const UniqueHandle process(
            OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, entry.th32ProcessID));
        if (!process) continue;
        PROCESS_MEMORY_COUNTERS memory{};
        memory.cb = sizeof memory;
        if (GetProcessMemoryInfo(process.Get(), &memory, sizeof memory))
            kib = static_cast<double>(memory.PeakWorkingSetSize) / 1024;
    }
    return kib;
}

}  // namespace

int main(int argc, char** argv) {
    const int repetitions = argc > 1 ? std::atoi(argv[1]) : 15;
    const int calls = argc > 2 ? std::atoi(argv[2]) : 2000;
    if (repetitions < 1 || calls < 1) {
        std::fprintf(stderr, "usage: wine_call_bench [REPETITIONS] [CALLS]\n");
        return 2;
    }
    const ComApartment apartment;
    if (FAILED(apartment.Result())) return 1;
    const ComRef<IDispatch> host = Start(hosts::builtin::server::kHostClsid, "slideremote-host.exe");
    const ComRef<IDispatch> bare = Start(bench::kBareServerClsid, "bare_server.exe");
    TimeCalls(*host.Get(), 100);
    TimeCalls(*bare.Get(), 100);

    bench::Pairs microseconds;
    for (int repetition = 0; repetition < repetitions; ++repetition) {
        const PerCall seconds = TimeRepetition(*host.Get(), *bare.Get(), calls);
        microseconds.Add(seconds.host * 1e6, seconds.bare * 1e6);
    }
    std::printf("%d repetitions of %d calls each\n", repetitions, calls);
    bench::PrintRatio("one late-bound get (GetIDsOfNames + Invoke)", "slideremote-host.exe", "bare server", "us",
                      microseconds, 1.1);
    // Both servers, still running, after the same calls.
    bench::Pairs memory;
    memory.Add(PeakWorkingSetKib(L"slideremote-host.exe"), PeakWorkingSetKib(L"bare_server.exe"));
    bench::PrintRatio("the servers' peak working set", "slideremote-host.exe", "bare server", "KiB", memory, 0);
    return 0;
}
