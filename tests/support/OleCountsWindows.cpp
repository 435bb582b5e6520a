// The tests' counters on Windows: a malloc spy on the system's task
// allocator, registered before main() and never revoked.
#include "tests/support/OleCounts.h"

#include "platform/ole/ComObject.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

std::atomic<std::size_t> liveBlocks{0};
std::atomic<bool> failAllocations{false};

class AllocationCounter final : public ComObject<IMallocSpy, IID_IMallocSpy> {
public:
    // A request of zero bytes makes the allocator fail.
    SIZE_T STDMETHODCALLTYPE PreAlloc(SIZE_T cbRequest) override { return failAllocations ? 0 : cbRequest; }
    void* STDMETHODCALLTYPE PostAlloc(void* pActual) override {
        if (failAllocations) return nullptr;
        if (pActual) ++liveBlocks;
        return pActual;
    }
    void* STDMETHODCALLTYPE PreFree(void* pRequest, BOOL fSpyed) override {
        if (pRequest && fSpyed) --liveBlocks;
        return pRequest;
    }
    void STDMETHODCALLTYPE PostFree(BOOL) override {}
    SIZE_T STDMETHODCALLTYPE PreRealloc(void* pRequest, SIZE_T cbRequest, void** ppNewRequest, BOOL fSpyed) override {
        // A block the spy did not see being made is counted from now on.
        if (pRequest && !fSpyed) ++liveBlocks;
        if (!pRequest) ++liveBlocks;
        *ppNewRequest = pRequest;
        return cbRequest;
    }
    void* STDMETHODCALLTYPE PostRealloc(void* pActual, BOOL) override {
        // Reallocated to nothing: the block is gone.
        if (!pActual) --liveBlocks;
        return pActual;
    }
    void* STDMETHODCALLTYPE PreGetSize(void* pRequest, BOOL) override { return pRequest; }
    SIZE_T STDMETHODCALLTYPE PostGetSize(SIZE_T cbActual, BOOL) override { return cbActual; }
    void* STDMETHODCALLTYPE PreDidAlloc(void* pRequest, BOOL) override { return pRequest; }
    int STDMETHODCALLTYPE PostDidAlloc(void*, BOOL, int fActual) override { return fActual; }
    void STDMETHODCALLTYPE PreHeapMinimize() override {}
    void STDMETHODCALLTYPE PostHeapMinimize() override {}

private:
    // A static object, alive for the whole process.
    void LastReleased() noexcept override {}
};

AllocationCounter counter;

// Without OANOCACHE the system keeps freed BSTRs for reuse, and a count of
// live blocks would never come back.
const bool registered = [] {
    const char* noCache = std::getenv("OANOCACHE");
    if (!noCache || noCache[0] != '1') {
        std::fprintf(stderr, "OANOCACHE=1 must be set for the OLE counters\n");
        std::abort();
    }
    const HRESULT hr = CoRegisterMallocSpy(&counter);
    if (FAILED(hr)) {
        std::fprintf(stderr, "CoRegisterMallocSpy failed: %08lX\n", static_cast<unsigned long>(hr));
        std::abort();
    }
    return true;
}();

}  // namespace

namespace platform::ole {

std::size_t LiveBstrCount() {
    return liveBlocks;
}
std::size_t LiveSafeArrayCount() {
    return liveBlocks;
}
void SetSafeArrayCreateFailure(bool fail) {
    failAllocations = fail;
}

}  // namespace platform::ole
