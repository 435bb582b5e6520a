#include "hosts/builtin/ArgumentIntegers.h"

#include "automation/Variant.h"
#include "hosts/Backend.h"
#include "hosts/builtin/ArgumentValue.h"
#include "platform/ole/OleOwners.h"

#include <cstddef>
#include <cstring>

namespace hosts::builtin {
namespace {

[[noreturn]] void TypeMismatch() {
    throw HostError(DISP_E_TYPEMISMATCH, "");
}

// One value as a slide number, by VariantChangeType's rules.
std::int32_t NumberOf(const VARIANT& value) {
    Variant converted;
    const HRESULT hr = ConvertedTo(value, VT_I4, converted);
    if (hr != S_OK) throw HostError(hr, "");
    return converted.Get().lVal;
}

// Held open while it is read; let go on every way out.
class ArrayData {
public:
    explicit ArrayData(SAFEARRAY* array) {
        if (FAILED(SafeArrayAccessData(array, &data_))) TypeMismatch();
        access_.Reset(array);
    }

    const void* At(std::size_t i, ULONG size) const { return static_cast<const BYTE*>(data_) + i * size; }

private:
    ArrayAccess access_;
    void* data_ = nullptr;
};

std::vector<std::int32_t> ArrayIntegers(const VARIANT& value) {
    SAFEARRAY* array = (value.vt & VT_BYREF) ? (value.pparray ? *value.pparray : nullptr) : value.parray;
    const VARTYPE element = value.vt & VT_TYPEMASK;
    // The tag must agree with the array's own type, or its elements would be
    // read with the wrong size; each is read as a VARIANT of that type.
    VARTYPE stored = VT_EMPTY;
    if (!array || FAILED(SafeArrayGetVartype(array, &stored)) || stored != element) TypeMismatch();
    const ULONG size = array->cbElements;
    if (element != VT_VARIANT && element != VT_DECIMAL && (size == 0 || size > sizeof(LONGLONG))) TypeMismatch();
    std::size_t count = array->cDims > 0 ? 1 : 0;
    for (USHORT d = 0; d < array->cDims; ++d) count *= array->rgsabound[d].cElements;

    std::vector<std::int32_t> numbers;
    const ArrayData data(array);
    HRESULT failure = S_OK;
    for (std::size_t i = 0; i < count; ++i) {
        const void* at = data.At(i, size);
        // The element viewed as a VARIANT of its type; it owns nothing.
        VARIANT item{};
        if (element == VT_VARIANT) {
            item = *static_cast<const VARIANT*>(at);
            if (IsMissing(item)) continue;
        } else if (element == VT_DECIMAL) {
            item.decVal = *static_cast<const DECIMAL*>(at);
        } else {
            std::memcpy(&item.llVal, at, size);
        }
        item.vt = element == VT_VARIANT ? item.vt : element;
        try {
            numbers.push_back(NumberOf(Dereferenced(item)));
        } catch (const HostError& error) {
            // The first failure counts, an overflow or a mismatch, but every element is looked at.
            if (failure == S_OK) failure = error.Code();
        }
    }
    if (failure != S_OK) throw HostError(failure, "");
    return numbers;
}

}  // namespace

std::vector<std::int32_t> IntegersOf(const VARIANT& raw) {
    const VARIANT& value = Dereferenced(raw);
    if (IsMissing(value)) return {};
    if ((value.vt & VT_ARRAY) && (value.vt & VT_TYPEMASK) != 0) return ArrayIntegers(value);
    return {NumberOf(value)};
}

}  // namespace hosts::builtin
