// The owners of OLE Automation's resources, one line each over UniqueOwner:
// the same on every system.
#pragma once

#include "platform/ole/OleAutomation.h"
#include "platform/ole/UniqueOwner.h"

namespace platform::ole::owners {

inline void FreeBstr(BSTR text) noexcept {
    SysFreeString(text);
}

template <class T>
struct InterfaceTraits {
    using Type = T*;
    static constexpr T* Empty() noexcept { return nullptr; }
    static bool Holds(T* pointer) noexcept { return pointer != nullptr; }
    static void Close(T* pointer) noexcept { pointer->Release(); }
    static T* Share(T* pointer) noexcept {
        if (pointer) pointer->AddRef();
        return pointer;
    }
};

struct VariantTraits {
    using Type = VARIANT;
    // VT_EMPTY, as VariantInit leaves it, without the call: an empty owner
    // made at start (a global) loads no OLE Automation library.
    static VARIANT Empty() noexcept {
        VARIANT value{};
        value.vt = VT_EMPTY;
        return value;
    }
    static bool Holds(const VARIANT& value) noexcept { return value.vt != VT_EMPTY; }
    static void Close(VARIANT& value) noexcept { VariantClear(&value); }
};

// The strings a host leaves in an EXCEPINFO, which its caller frees.
struct ExcepInfoTraits {
    using Type = EXCEPINFO;
    static EXCEPINFO Empty() noexcept { return EXCEPINFO{}; }
    static bool Holds(const EXCEPINFO& info) noexcept {
        return info.bstrSource || info.bstrDescription || info.bstrHelpFile;
    }
    static void Close(EXCEPINFO& info) noexcept {
        SysFreeString(info.bstrSource);
        SysFreeString(info.bstrDescription);
        SysFreeString(info.bstrHelpFile);
    }
};

// What an array owes once SafeArrayAccessData has held its data open.
inline void UnaccessArray(SAFEARRAY* array) noexcept {
    SafeArrayUnaccessData(array);
}

// What the thread owes once its apartment opened: one CoUninitialize.
inline void CloseApartment(bool) noexcept {
    CoUninitialize();
}

}  // namespace platform::ole::owners

// A BSTR, freed with SysFreeString.
using Bstr = UniqueAny<BSTR, platform::ole::owners::FreeBstr>;
// One reference to a COM interface, given back by Release; a copy is AddRef.
template <class T>
using ComRef = UniqueOwner<platform::ole::owners::InterfaceTraits<T>>;
// A VARIANT, emptied by VariantClear; empty (VT_EMPTY) when made.
using UniqueVariant = UniqueOwner<platform::ole::owners::VariantTraits>;
// An EXCEPINFO filled by a call, its strings freed with SysFreeString.
using UniqueExcepInfo = UniqueOwner<platform::ole::owners::ExcepInfoTraits>;
// An array's data held open, let go with SafeArrayUnaccessData.
using ArrayAccess = UniqueAny<SAFEARRAY*, platform::ole::owners::UnaccessArray>;
// The CoUninitialize that balances a CoInitialize which succeeded (true: owed).
using ApartmentClose = UniqueAny<bool, platform::ole::owners::CloseApartment>;
