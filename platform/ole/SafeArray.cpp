// SAFEARRAY. The descriptor is allocated with room for all its bounds and,
// in front of it, the element type (what FADF_HAVEVARTYPE promises). Bounds
// are kept in the order given to SafeArrayCreate: rgsabound[0] and
// rgIndices[0] are the first dimension, which varies fastest in memory.
#include "platform/ole/OleInternal.h"
#include "platform/ole/OleLayer.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace platform::ole::detail {

// Zero is how a type is refused: Allocate turns it into a null array, so VT_DECIMAL, though a
// VARIANT can hold one, makes no array here. A type added to this list can be created at once; if
// its values own something, ReleaseElement, CopyElementIn and SafeArrayPutElement need a case for
// it too, because their defaults treat an element as plain bytes.
ULONG ElementSize(VARTYPE vt) noexcept {
    switch (vt) {
        case VT_I1:
        case VT_UI1:
            return 1;
        case VT_I2:
        case VT_UI2:
        case VT_BOOL:
            return 2;
        case VT_I4:
        case VT_UI4:
        case VT_R4:
        case VT_ERROR:
        case VT_INT:
        case VT_UINT:
            return 4;
        case VT_R8:
        case VT_CY:
        case VT_DATE:
        case VT_I8:
        case VT_UI8:
            return 8;
        case VT_BSTR:
            return sizeof(BSTR);
        case VT_DISPATCH:
        case VT_UNKNOWN:
            return sizeof(IUnknown*);
        case VT_VARIANT:
            return sizeof(VARIANT);
        default:
            return 0;  // not an element type of ours
    }
}

}  // namespace platform::ole::detail

namespace {

using platform::ole::detail::ElementSize;

// Raised as the last step of Allocate and lowered as the last step of SafeArrayDestroy, so a
// failed creation or a refused destruction leaves it unchanged. Relaxed order is enough, since no
// other memory is published through it.
std::atomic<std::size_t> liveArrays{0};
std::atomic<bool> createFails{false};

// cLocks itself is 32 bits wide; SafeArrayLock stops at 65535 by this limit.
constexpr ULONG kMaxLocks = 0xFFFF;

// What lies in front of the descriptor; padded so the descriptor keeps the
// alignment of its pointer member.
struct alignas(alignof(std::max_align_t)) ArrayPrefix {
    VARTYPE vt;
};

// Valid only for a descriptor made by Allocate, which puts the prefix directly before it. The
// result is also the start of the allocated block, hence the pointer to give to free.
ArrayPrefix* PrefixOf(SAFEARRAY* psa) {
    return reinterpret_cast<ArrayPrefix*>(reinterpret_cast<unsigned char*>(psa) - sizeof(ArrayPrefix));
}

// The member is declared with one entry, but Allocate reserves cDims of them, so indices up to
// cDims - 1 are valid.
SAFEARRAYBOUND* Bounds(SAFEARRAY* psa) {
    return psa->rgsabound;
}

// The interface types go without FADF_HAVEVARTYPE, which sends ElementType past the stored type to
// the feature flags.
USHORT FeaturesFor(VARTYPE vt) {
    switch (vt) {
        case VT_BSTR:
            return FADF_BSTR | FADF_HAVEVARTYPE;
        // Arrays of interfaces are known by their interface, as on Windows;
        // their element type comes from FADF_DISPATCH or FADF_UNKNOWN.
        case VT_DISPATCH:
            return FADF_DISPATCH | FADF_HAVEIID;
        case VT_UNKNOWN:
            return FADF_UNKNOWN | FADF_HAVEIID;
        case VT_VARIANT:
            return FADF_VARIANT | FADF_HAVEVARTYPE;
        default:
            return FADF_HAVEVARTYPE;
    }
}

// What the elements are, from the stored type or, failing that, the features.
VARTYPE ElementType(SAFEARRAY* psa) {
    // The prefix is consulted only when its flag vouches for it. VT_EMPTY at the end means that
    // nothing identifies the elements; SafeArrayGetVartype reports that as E_INVALIDARG.
    if ((psa->fFeatures & FADF_HAVEVARTYPE) != 0) return PrefixOf(psa)->vt;
    if ((psa->fFeatures & FADF_BSTR) != 0) return VT_BSTR;
    if ((psa->fFeatures & FADF_VARIANT) != 0) return VT_VARIANT;
    if ((psa->fFeatures & FADF_DISPATCH) != 0) return VT_DISPATCH;
    if ((psa->fFeatures & FADF_UNKNOWN) != 0) return VT_UNKNOWN;
    return VT_EMPTY;
}

// The number of elements, or false when it does not fit in memory.
bool CountElements(UINT cDims, const SAFEARRAYBOUND* bounds, ULONG cbElements, std::size_t* count) {
    std::size_t total = 1;
    for (UINT i = 0; i < cDims; ++i) {
        const std::size_t n = bounds[i].cElements;
        // Dividing the limit keeps the test itself from wrapping, and the check of n avoids a
        // division by zero. A dimension of 0 elements makes the total 0, which is a valid count.
        if (n != 0 && total > std::numeric_limits<std::size_t>::max() / n) return false;
        total *= n;
    }
    // The same test for the size in bytes. cbElements is not 0 here, because Allocate rejects such
    // types before counting.
    if (total != 0 && total > std::numeric_limits<std::size_t>::max() / cbElements) return false;
    *count = total;
    return true;
}

// The result of CountElements can be ignored: Allocate has already accepted these same bounds and
// element size.
std::size_t ElementCount(SAFEARRAY* psa) {
    std::size_t count = 0;
    CountElements(psa->cDims, Bounds(psa), psa->cbElements, &count);
    return count;
}

// Makes two blocks, one for prefix and descriptor and one for the elements. Every failure is a
// null result, so a caller cannot tell bad arguments from exhausted memory.
SAFEARRAY* Allocate(VARTYPE vt, UINT cDims, const SAFEARRAYBOUND* rgsabound) {
    if (createFails.load(std::memory_order_relaxed)) return nullptr;
    // cDims is stored in a USHORT, so the upper limit makes the later cast lossless.
    if (cDims == 0 || cDims > 0xFFFF || rgsabound == nullptr) return nullptr;
    const ULONG cbElements = ElementSize(vt);
    if (cbElements == 0) return nullptr;
    std::size_t count = 0;
    if (!CountElements(cDims, rgsabound, cbElements, &count)) return nullptr;

    // Counting from the offset of rgsabound avoids counting its one declared entry twice. With
    // 8-byte pointers, two dimensions take 24 + 2 * 8 = 40 bytes.
    const std::size_t descriptorBytes = offsetof(SAFEARRAY, rgsabound) + std::size_t{cDims} * sizeof(SAFEARRAYBOUND);
    auto* block = static_cast<unsigned char*>(std::calloc(1, sizeof(ArrayPrefix) + descriptorBytes));
    if (block == nullptr) return nullptr;
    void* data = nullptr;
    // An array with an empty dimension is valid and keeps pvData null.
    if (count != 0) {
        // Zeroed memory is VT_EMPTY for VARIANTs and null for strings and interfaces.
        data = std::calloc(count, cbElements);
        if (data == nullptr) {
            std::free(block);
            return nullptr;
        }
    }
    new (block) ArrayPrefix{vt};
    auto* psa = reinterpret_cast<SAFEARRAY*>(block + sizeof(ArrayPrefix));
    psa->cDims = static_cast<USHORT>(cDims);
    psa->fFeatures = FeaturesFor(vt);
    psa->cbElements = cbElements;
    psa->cLocks = 0;
    psa->pvData = data;
    std::memcpy(Bounds(psa), rgsabound, std::size_t{cDims} * sizeof(SAFEARRAYBOUND));
    liveArrays.fetch_add(1, std::memory_order_relaxed);
    return psa;
}

// Also meets elements that were never filled, when an array is destroyed early, so a zeroed
// element has to pass through harmlessly. Types in the default case own nothing.
void ReleaseElement(VARTYPE vt, void* element) {
    switch (vt) {
        case VT_VARIANT:
            VariantClear(static_cast<VARIANT*>(element));
            break;
        case VT_BSTR: {
            auto* text = static_cast<BSTR*>(element);
            SysFreeString(*text);
            *text = nullptr;
            break;
        }
        case VT_DISPATCH:
        case VT_UNKNOWN: {
            // An IDispatch* may be read as IUnknown* here because IDispatch derives from it alone,
            // and both pointers have the same address.
            auto* unknown = static_cast<IUnknown**>(element);
            if (*unknown != nullptr) (*unknown)->Release();
            *unknown = nullptr;
            break;
        }
        default:
            break;
    }
}

// The address of the element at rgIndices, or null when an index is out of bounds.
void* ElementAt(SAFEARRAY* psa, const LONG* rgIndices) {
    // For dimensions of 3 elements from 1 and 4 elements from 0, the indices (2, 3) give 1 * 1 + 3
    // * 3 = 10: the stride is 1 for the first dimension and 3 for the second.
    const SAFEARRAYBOUND* bounds = Bounds(psa);
    std::size_t offset = 0;
    std::size_t stride = 1;
    for (UINT i = 0; i < psa->cDims; ++i) {
        // In 64 bits the difference cannot overflow: index 2147483647 with lower bound -1 gives
        // 2147483648.
        const std::int64_t index = std::int64_t{rgIndices[i]} - bounds[i].lLbound;
        // An empty dimension refuses every index, so a null pvData is never used for an address.
        if (index < 0 || index >= std::int64_t{bounds[i].cElements}) return nullptr;
        offset += static_cast<std::size_t>(index) * stride;
        stride *= bounds[i].cElements;
    }
    return static_cast<unsigned char*>(psa->pvData) + offset * psa->cbElements;
}

// Copies one element from source into destination, which holds nothing.
HRESULT CopyElementIn(VARTYPE vt, void* destination, const void* source, ULONG cbElements) {
    switch (vt) {
        case VT_VARIANT: {
            auto* target = static_cast<VARIANT*>(destination);
            // VariantCopy clears its destination first, and the storage may be a caller's
            // uninitialised VARIANT, whose random type would then be acted on.
            VariantInit(target);
            return VariantCopy(target, static_cast<const VARIANT*>(source));
        }
        case VT_BSTR: {
            BSTR text = *static_cast<const BSTR*>(source);
            BSTR copy = platform::ole::detail::DuplicateBstr(text);
            // A null string is a legitimate element and copies as null; only a null copy of a real
            // string means that memory ran out.
            if (text != nullptr && copy == nullptr) return E_OUTOFMEMORY;
            *static_cast<BSTR*>(destination) = copy;
            return S_OK;
        }
        case VT_DISPATCH:
        case VT_UNKNOWN: {
            IUnknown* unknown = *static_cast<IUnknown* const*>(source);
            // The new holder gets a reference of its own and has to release it.
            if (unknown != nullptr) unknown->AddRef();
            *static_cast<IUnknown**>(destination) = unknown;
            return S_OK;
        }
        default:
            std::memcpy(destination, source, cbElements);
            return S_OK;
    }
}

}  // namespace

extern "C" {

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, SAFEARRAYBOUND* rgsabound) {
    return Allocate(vt, cDims, rgsabound);
}

// A locked array is refused and stays whole, so the caller still owns it and can try again after
// unlocking.
HRESULT SafeArrayDestroy(SAFEARRAY* psa) {
    if (psa == nullptr) return S_OK;
    if (psa->cLocks > 0) return DISP_E_ARRAYISLOCKED;
    if (psa->pvData != nullptr) {
        // Type and count come from the prefix and descriptor, so they are read, and the elements
        // released, before either block is freed.
        const VARTYPE vt = ElementType(psa);
        const std::size_t count = ElementCount(psa);
        auto* element = static_cast<unsigned char*>(psa->pvData);
        for (std::size_t i = 0; i < count; ++i, element += psa->cbElements) ReleaseElement(vt, element);
        std::free(psa->pvData);
    }
    // calloc returned the address of the prefix, not that of the descriptor.
    std::free(PrefixOf(psa));
    liveArrays.fetch_sub(1, std::memory_order_relaxed);
    return S_OK;
}

// Stores a copy or a new reference; the caller keeps, and still has to free, what it passed in.
HRESULT SafeArrayPutElement(SAFEARRAY* psa, LONG* rgIndices, void* pv) {
    if (psa == nullptr || rgIndices == nullptr) return E_INVALIDARG;
    const VARTYPE vt = ElementType(psa);
    // Strings and interfaces come as the pointer itself, which may be null;
    // every other type is read through pv.
    const bool pointerType = vt == VT_BSTR || vt == VT_DISPATCH || vt == VT_UNKNOWN;
    if (pv == nullptr && !pointerType) return E_INVALIDARG;
    void* element = ElementAt(psa, rgIndices);
    if (element == nullptr) return DISP_E_BADINDEX;

    // While the element changes, a Release or VariantClear may run an object's own code; the lock
    // makes a SafeArrayDestroy called from there fail instead of freeing the slot. Each case has
    // to leave by break so that the count comes down again.
    ++psa->cLocks;
    HRESULT hr = S_OK;
    switch (vt) {
        case VT_VARIANT:
            hr = VariantCopy(static_cast<VARIANT*>(element), static_cast<const VARIANT*>(pv));
            break;
        case VT_BSTR: {
            // Duplicated before the old string is freed: on failure the element keeps its value,
            // and storing an element's own string back into it works.
            BSTR copy = platform::ole::detail::DuplicateBstr(static_cast<BSTR>(pv));
            if (pv != nullptr && copy == nullptr) {
                hr = E_OUTOFMEMORY;
                break;
            }
            auto* slot = static_cast<BSTR*>(element);
            SysFreeString(*slot);
            *slot = copy;
            break;
        }
        case VT_DISPATCH:
        case VT_UNKNOWN: {
            auto* incoming = static_cast<IUnknown*>(pv);
            // AddRef comes before the Release of the old pointer, or storing the same object again
            // could destroy it when the array holds its last reference.
            if (incoming != nullptr) incoming->AddRef();
            auto* slot = static_cast<IUnknown**>(element);
            // The slot already has its new value when Release runs, so code reached from there
            // does not find the outgoing pointer.
            IUnknown* previous = *slot;
            *slot = incoming;
            if (previous != nullptr) previous->Release();
            break;
        }
        default:
            std::memcpy(element, pv, psa->cbElements);
            break;
    }
    --psa->cLocks;
    return hr;
}

// What pv pointed to before is overwritten without being released, so it should hold nothing that
// needs freeing. The caller owns the copy it receives.
HRESULT SafeArrayGetElement(SAFEARRAY* psa, LONG* rgIndices, void* pv) {
    if (psa == nullptr || rgIndices == nullptr || pv == nullptr) return E_INVALIDARG;
    void* element = ElementAt(psa, rgIndices);
    if (element == nullptr) return DISP_E_BADINDEX;
    ++psa->cLocks;
    const HRESULT hr = CopyElementIn(ElementType(psa), pv, element, psa->cbElements);
    --psa->cLocks;
    return hr;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT nDim, LONG* plLbound) {
    if (psa == nullptr || plLbound == nullptr) return E_INVALIDARG;
    // Dimensions are numbered from 1 here, while rgIndices and rgsabound start at 0.
    if (nDim == 0 || nDim > psa->cDims) return DISP_E_BADINDEX;
    *plLbound = Bounds(psa)[nDim - 1].lLbound;
    return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT nDim, LONG* plUbound) {
    if (psa == nullptr || plUbound == nullptr) return E_INVALIDARG;
    if (nDim == 0 || nDim > psa->cDims) return DISP_E_BADINDEX;
    // A lower bound of -2 with 5 elements gives -2 + 5 - 1 = 2. The sum is made in 64 bits because
    // the lower bound is signed and the count unsigned.
    const SAFEARRAYBOUND& bound = Bounds(psa)[nDim - 1];
    // An empty dimension has its upper bound one below the lower, as the system gives it.
    *plUbound = static_cast<LONG>(std::int64_t{bound.lLbound} + std::int64_t{bound.cElements} - 1);
    return S_OK;
}

UINT SafeArrayGetDim(SAFEARRAY* psa) {
    return psa == nullptr ? 0 : psa->cDims;
}

HRESULT SafeArrayGetVartype(SAFEARRAY* psa, VARTYPE* pvt) {
    if (psa == nullptr || pvt == nullptr) return E_INVALIDARG;
    const VARTYPE vt = ElementType(psa);
    if (vt == VT_EMPTY) return E_INVALIDARG;
    *pvt = vt;
    return S_OK;
}

// The copy has its own strings and references and starts with no locks, whatever the source has. A
// null source succeeds with a null result.
HRESULT SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** ppsaOut) {
    if (ppsaOut == nullptr) return E_INVALIDARG;
    *ppsaOut = nullptr;
    if (psa == nullptr) return S_OK;
    const VARTYPE vt = ElementType(psa);
    // The source's bounds were valid when it was made, so a null result is reported as lack of
    // memory; SetSafeArrayCreateFailure leads here as well.
    SAFEARRAY* copy = Allocate(vt, psa->cDims, Bounds(psa));
    if (copy == nullptr) return E_OUTOFMEMORY;
    const std::size_t count = ElementCount(psa);
    auto* from = static_cast<const unsigned char*>(psa->pvData);
    auto* to = static_cast<unsigned char*>(copy->pvData);
    for (std::size_t i = 0; i < count; ++i) {
        const HRESULT hr = CopyElementIn(vt, to + i * psa->cbElements, from + i * psa->cbElements, psa->cbElements);
        if (FAILED(hr)) {
            SafeArrayDestroy(copy);  // the elements not reached are still zero
            return hr;
        }
    }
    *ppsaOut = copy;
    return S_OK;
}

HRESULT SafeArrayLock(SAFEARRAY* psa) {
    if (psa == nullptr) return E_INVALIDARG;
    // cLocks is a plain field, so threads that share an array have to synchronise their locking
    // themselves.
    if (psa->cLocks >= kMaxLocks) return E_UNEXPECTED;
    ++psa->cLocks;
    return S_OK;
}

HRESULT SafeArrayUnlock(SAFEARRAY* psa) {
    if (psa == nullptr) return E_INVALIDARG;
    // Without this check the unsigned count would wrap to 4294967295 and SafeArrayDestroy would
    // refuse the array.
    if (psa->cLocks == 0) return E_UNEXPECTED;
    --psa->cLocks;
    return S_OK;
}

// Each success owes one SafeArrayUnaccessData. On failure the caller's pointer is left as it was;
// for an array without elements the call succeeds with a null pointer.
HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** ppvData) {
    if (psa == nullptr || ppvData == nullptr) return E_INVALIDARG;
    const HRESULT hr = SafeArrayLock(psa);
    if (FAILED(hr)) return hr;
    *ppvData = psa->pvData;
    return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* psa) {
    return SafeArrayUnlock(psa);
}

}  // extern "C"

namespace platform::ole {

// Includes the arrays made by SafeArrayCopy, which also go through Allocate.
std::size_t LiveSafeArrayCount() {
    return liveArrays.load(std::memory_order_relaxed);
}

// Applies to the whole process until it is called with false. SafeArrayCopy is affected too and
// answers E_OUTOFMEMORY.
void SetSafeArrayCreateFailure(bool fail) {
    createFails.store(fail, std::memory_order_relaxed);
}

}  // namespace platform::ole
