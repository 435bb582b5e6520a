// wine_call_bench [REPETITIONS] [CALLS]: one late-bound call, GetIDsOfNames
// and then Invoke of the get "Visible", made CALLS times in a row on the
// built-in host's server (slideremote-host.exe, its class registered by
// /RegServer) and on the benchmark's bare server (bare_server.exe), each in a
// process of its own as COM starts it. The two alternate within each of the
// REPETITIONS, the one first in even repetitions second in odd ones; both are
// started and called a hundred times before the first. Prints the median time
// per call of each and their ratio.
#include "BareServerClass.h"
#include "ComRef.h"
#include "Figures.h"
#include "HostClass.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace {

class Apartment {
public:
    Apartment() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~Apartment() {
        if (SUCCEEDED(result_)) CoUninitialize();
    }
    Apartment(const Apartment&) = delete;
    Apartment& operator=(const Apartment&) = delete;
    HRESULT Result() const noexcept { return result_; }

private:
    HRESULT result_;
};

ComRef<IDispatch> Start(REFCLSID clsid, const char* name) {
    ComRef<IDispatch> server;
    const HRESULT result = CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch, server.PutVoid());
    if (FAILED(result)) {
        std::fprintf(stderr, "wine_call_bench: %s did not start (0x%08lX)\n", name, static_cast<unsigned long>(result));
        std::exit(1);
    }
    return server;
}

// Seconds per call of `calls` late-bound gets in a row.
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
    return (bench::Now() - start) / calls;
}

}  // namespace

int main(int argc, char** argv) {
    const int repetitions = argc > 1 ? std::atoi(argv[1]) : 15;
    const int calls = argc > 2 ? std::atoi(argv[2]) : 2000;
    if (repetitions < 1 || calls < 1) {
        std::fprintf(stderr, "usage: wine_call_bench [REPETITIONS] [CALLS]\n");
        return 2;
    }
    const Apartment apartment;
    if (FAILED(apartment.Result())) return 1;
    const ComRef<IDispatch> host = Start(hostserver::kHostClsid, "slideremote-host.exe");
    const ComRef<IDispatch> bare = Start(bench::kBareServerClsid, "bare_server.exe");
    TimeCalls(*host.Get(), 100);
    TimeCalls(*bare.Get(), 100);

    bench::Pairs microseconds;
    for (int repetition = 0; repetition < repetitions; ++repetition) {
        double hostTime = 0;
        double bareTime = 0;
        if (repetition % 2 == 0) {
            hostTime = TimeCalls(*host.Get(), calls);
            bareTime = TimeCalls(*bare.Get(), calls);
        } else {
            bareTime = TimeCalls(*bare.Get(), calls);
            hostTime = TimeCalls(*host.Get(), calls);
        }
        microseconds.Add(hostTime * 1e6, bareTime * 1e6);
    }
    std::printf("%d repetitions of %d calls each\n", repetitions, calls);
    bench::PrintRatio("one late-bound get (GetIDsOfNames + Invoke)", "slideremote-host.exe", "bare server", "us",
                      microseconds, 1.1);
    return 0;
}
