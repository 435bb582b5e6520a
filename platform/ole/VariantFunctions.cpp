#include "platform/ole/OleInternal.h"

namespace platform::ole::detail {

bool IsVariantBaseType(VARTYPE vt) noexcept {
    switch (vt) {
        case VT_EMPTY:
        case VT_NULL:
        case VT_I2:
        case VT_I4:
        case VT_R4:
        case VT_R8:
        case VT_CY:
        case VT_DATE:
        case VT_BSTR:
        case VT_DISPATCH:
        case VT_ERROR:
        case VT_BOOL:
        case VT_VARIANT:
        case VT_UNKNOWN:
        case VT_DECIMAL:
        case VT_I1:
        case VT_UI1:
        case VT_UI2:
        case VT_UI4:
        case VT_I8:
        case VT_UI8:
        case VT_INT:
        case VT_UINT:
            return true;
        default:
            return false;
    }
}

}  // namespace platform::ole::detail

namespace {

using platform::ole::detail::IsVariantBaseType;

// Whether a VARIANT may carry this tag at all. A plain VT_VARIANT (without
// VT_BYREF) and VT_EMPTY/VT_NULL under VT_BYREF or VT_ARRAY are not types.
bool IsValidVariantType(VARTYPE vt) {
    const VARTYPE base = vt & VT_TYPEMASK;
    if ((vt & ~(VT_TYPEMASK | VT_ARRAY | VT_BYREF)) != 0) return false;
    if (!IsVariantBaseType(base)) return false;
    const bool modified = (vt & (VT_ARRAY | VT_BYREF)) != 0;
    if (modified && (base == VT_EMPTY || base == VT_NULL)) return false;
    if (base == VT_VARIANT && !modified) return false;
    return true;
}

}  // namespace

extern "C" {

void VariantInit(VARIANTARG* pvarg) {
    if (pvarg == nullptr) return;
    pvarg->vt = VT_EMPTY;
    pvarg->wReserved1 = pvarg->wReserved2 = pvarg->wReserved3 = 0;
}

HRESULT VariantClear(VARIANTARG* pvarg) {
    if (pvarg == nullptr) return E_INVALIDARG;
    const VARTYPE vt = pvarg->vt;
    switch (vt) {
        // Plain values own nothing, and they are most of what is cleared.
        case VT_EMPTY:
        case VT_I2:
        case VT_I4:
        case VT_BOOL:
        case VT_R8:
            pvarg->vt = VT_EMPTY;
            pvarg->llVal = 0;
            return S_OK;
        case VT_DISPATCH:
        case VT_UNKNOWN:
            // The system's order: the contents are released, then the variant is emptied.
            if (pvarg->punkVal != nullptr) pvarg->punkVal->Release();
            pvarg->vt = VT_EMPTY;
            pvarg->llVal = 0;
            return S_OK;
        default:
            break;
    }
    if (!IsValidVariantType(vt)) return DISP_E_BADVARTYPE;
    // A VT_BYREF variant points at storage its owner frees; only the tag goes.
    if ((vt & VT_BYREF) == 0 && (vt & VT_ARRAY) != 0 && pvarg->parray != nullptr) {
        const HRESULT hr = SafeArrayDestroy(pvarg->parray);
        if (FAILED(hr)) return hr;  // a locked array stays where it is
    }
    // The contents are released first and the variant emptied after, as the
    // system does: an object on its way out still finds itself held here.
    if (vt == VT_BSTR) SysFreeString(pvarg->bstrVal);
    pvarg->vt = VT_EMPTY;
    pvarg->llVal = 0;
    return S_OK;
}

HRESULT VariantCopy(VARIANTARG* pvargDest, const VARIANTARG* pvargSrc) {
    if (pvargDest == nullptr || pvargSrc == nullptr) return E_INVALIDARG;
    if (pvargDest == pvargSrc) return S_OK;  // clearing first would destroy the source
    const VARTYPE vt = pvargSrc->vt;
    switch (vt) {
        // The plain values and object references that calls return: valid
        // types that need no check, and no payload but a reference to copy.
        case VT_EMPTY:
        case VT_I2:
        case VT_I4:
        case VT_BOOL:
        case VT_DISPATCH:
        case VT_UNKNOWN:
            break;
        default:
            if (!IsValidVariantType(vt)) return DISP_E_BADVARTYPE;
    }

    // Make the copy's payload before the destination is cleared, so that a
    // destination that owns the source's content (a VARIANT array element,
    // say) cannot pull it away.
    VARIANT copy = *pvargSrc;
    if ((vt & VT_BYREF) == 0) {
        if ((vt & VT_ARRAY) != 0) {
            copy.parray = nullptr;
            if (pvargSrc->parray != nullptr) {
                const HRESULT hr = SafeArrayCopy(pvargSrc->parray, &copy.parray);
                if (FAILED(hr)) return hr;
            }
        } else if (vt == VT_BSTR) {
            copy.bstrVal = platform::ole::detail::DuplicateBstr(pvargSrc->bstrVal);
            if (pvargSrc->bstrVal != nullptr && copy.bstrVal == nullptr) return E_OUTOFMEMORY;
        } else if (vt == VT_DISPATCH || vt == VT_UNKNOWN) {
            if (copy.punkVal != nullptr) copy.punkVal->AddRef();
        }
    }

    const HRESULT cleared = VariantClear(pvargDest);
    if (FAILED(cleared)) {
        VariantClear(&copy);
        return cleared;
    }
    *pvargDest = copy;
    return S_OK;
}

}  // extern "C"
