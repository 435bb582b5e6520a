#include "automation/Variant.h"

#include "automation/OleErrors.h"

#include <utility>

Variant::Variant(const Variant& other) {
    // Windows declares the source without const; VariantCopy does not change it.
    OleCheck(VariantCopy(&Get(), const_cast<VARIANT*>(&other.Get())));
}

Variant& Variant::operator=(const Variant& other) {
    // Copy first, so that a failed copy leaves this Variant as it was and a
    // self-assignment keeps its payload alive.
    Variant copy(other);
    *this = std::move(copy);
    return *this;
}

Variant Variant::FromInt(std::int32_t value) noexcept {
    VARIANT out{};
    V_VT(&out) = VT_I4;
    V_I4(&out) = value;
    return Variant(out);
}

Variant Variant::FromBool(bool value) noexcept {
    VARIANT out{};
    V_VT(&out) = VT_BOOL;
    V_BOOL(&out) = value ? VARIANT_TRUE : VARIANT_FALSE;
    return Variant(out);
}

Variant Variant::AttachDispatch(IDispatch* dispatch) noexcept {
    VARIANT out{};
    V_VT(&out) = VT_DISPATCH;
    V_DISPATCH(&out) = dispatch;
    return Variant(out);
}

Variant Variant::AttachUnknown(IUnknown* unknown) noexcept {
    VARIANT out{};
    V_VT(&out) = VT_UNKNOWN;
    V_UNKNOWN(&out) = unknown;
    return Variant(out);
}

Variant Variant::AttachArray(VARTYPE elementType, SAFEARRAY* array) noexcept {
    VARIANT out{};
    V_VT(&out) = static_cast<VARTYPE>(VT_ARRAY | elementType);
    V_ARRAY(&out) = array;
    return Variant(out);
}
