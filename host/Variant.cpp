#include "Variant.h"

#include "OleErrors.h"

Variant::Variant(const Variant& other) {
    VariantInit(&value_);
    // Windows declares the source without const; VariantCopy does not change it.
    const HRESULT hr = VariantCopy(&value_, const_cast<VARIANT*>(&other.value_));
    if (FAILED(hr)) throw EOleSysError(OleSysMessage(hr), hr);
}

Variant& Variant::operator=(const Variant& other) {
    // Copy first, so that a failed copy leaves this Variant as it was and a
    // self-assignment keeps its payload alive.
    Variant copy(other);
    *this = std::move(copy);
    return *this;
}

Variant Variant::FromInt(std::int32_t value) noexcept {
    Variant out;
    V_VT(&out.value_) = VT_I4;
    V_I4(&out.value_) = value;
    return out;
}

Variant Variant::FromBool(bool value) noexcept {
    Variant out;
    V_VT(&out.value_) = VT_BOOL;
    V_BOOL(&out.value_) = value ? VARIANT_TRUE : VARIANT_FALSE;
    return out;
}

Variant Variant::AttachDispatch(IDispatch* dispatch) noexcept {
    Variant out;
    V_VT(&out.value_) = VT_DISPATCH;
    V_DISPATCH(&out.value_) = dispatch;
    return out;
}

Variant Variant::AttachUnknown(IUnknown* unknown) noexcept {
    Variant out;
    V_VT(&out.value_) = VT_UNKNOWN;
    V_UNKNOWN(&out.value_) = unknown;
    return out;
}

Variant Variant::AttachArray(VARTYPE elementType, SAFEARRAY* array) noexcept {
    Variant out;
    V_VT(&out.value_) = static_cast<VARTYPE>(VT_ARRAY | elementType);
    V_ARRAY(&out.value_) = array;
    return out;
}
