/*
 * Reads one argument's value by following references to it, deciding whether it was left out and
 * converting it through VariantChangeType. ConvertedTo takes its value as it stands, so IntegerOf
 * dereferences first.
 */
#include "hosts/builtin/ArgumentValue.h"

namespace hosts::builtin {

const VARIANT& Dereferenced(const VARIANT& value) {
    const VARIANT* current = &value;
    // At most eight hops, so a chain that loops back on itself still ends.
    for (int depth = 0; depth < 8 && current->vt == (VT_BYREF | VT_VARIANT) && current->pvarVal; ++depth)
        current = current->pvarVal;
    return *current;
}

bool IsMissing(const VARIANT& raw) {
    const VARIANT& value = Dereferenced(raw);
    return value.vt == VT_EMPTY || (value.vt == VT_ERROR && value.scode == DISP_E_PARAMNOTFOUND);
}

HRESULT ConvertedTo(const VARIANT& value, VARTYPE vt, Variant& converted) {
    // Some headers declare the source non-const; it is only read.
    const HRESULT hr = VariantChangeType(&converted.Get(), const_cast<VARIANT*>(&value), 0, vt);
    // Other failures, such as DISP_E_BADVARTYPE, come back as DISP_E_TYPEMISMATCH.
    if (SUCCEEDED(hr)) return converted.Type() == vt ? S_OK : DISP_E_TYPEMISMATCH;
    return hr == DISP_E_OVERFLOW ? DISP_E_OVERFLOW : DISP_E_TYPEMISMATCH;
}

std::optional<std::int32_t> IntegerOf(const VARIANT& raw) {
    Variant converted;
    if (ConvertedTo(Dereferenced(raw), VT_I4, converted) != S_OK) return std::nullopt;
    return converted.Get().lVal;
}

}  // namespace hosts::builtin
