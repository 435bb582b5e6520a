// The one owner of a VARIANT: empty when made, cleared when it goes, so that
// every way out of a command releases what the command obtained.
#pragma once

#include "platform/ole/OleAutomation.h"
#include "platform/ole/OleOwners.h"

#include <cstdint>

class Variant {
public:
    Variant() noexcept = default;

    // A copy is VariantCopy: another reference, a duplicated BSTR, a deep-copied
    // array. Throws EOleSysError when the copy fails.
    Variant(const Variant& other);
    Variant& operator=(const Variant& other);

    // A move hands the VARIANT over; the source is left VT_EMPTY.
    Variant(Variant&& other) noexcept = default;
    Variant& operator=(Variant&& other) noexcept = default;

    static Variant FromInt(std::int32_t value) noexcept;
    static Variant FromBool(bool value) noexcept;
    // Takes over one reference to the interface (AddRef is the caller's).
    static Variant AttachDispatch(IDispatch* dispatch) noexcept;
    static Variant AttachUnknown(IUnknown* unknown) noexcept;
    // Takes over the array, which the Variant destroys.
    static Variant AttachArray(VARTYPE elementType, SAFEARRAY* array) noexcept;

    VARTYPE Type() const noexcept { return value_.Get().vt; }
    bool IsEmpty() const noexcept { return Type() == VT_EMPTY; }

    const VARIANT& Get() const noexcept { return value_.Get(); }
    VARIANT& Get() noexcept { return *value_.AddressOf(); }

    // Releases what is held; afterwards VT_EMPTY.
    void Clear() noexcept { value_.Reset(); }

    // Clears, then hands out the VARIANT as the destination of a call that fills it.
    VARIANT* Receive() noexcept { return value_.Put(); }

    // Gives up ownership: the caller owns the returned VARIANT.
    VARIANT Detach() noexcept { return value_.Detach(); }

private:
    explicit Variant(const VARIANT& value) noexcept : value_(value) {}

    UniqueVariant value_;
};
