// One value as a client sends it, by its type and its payload, made into a
// VARIANT: the tables of the conversions and of the host's arguments share it.
#pragma once

#include "platform/ole/OleAutomation.h"

namespace testsupport {

struct VariantForm {
    VARTYPE vt;
    long long integer = 0;          // the integer types, VT_BOOL, VT_CY (ten-thousandths), VT_ERROR
    double real = 0;                // VT_R4, VT_R8, VT_DATE
    const OLECHAR* text = nullptr;  // VT_BSTR
    // VT_DECIMAL: ±lo64 / 10^scale
    unsigned long long lo64 = 0;
    BYTE scale = 0;
    bool negative = false;
};

constexpr VariantForm Int(VARTYPE vt, long long value) {
    return VariantForm{vt, value};
}
constexpr VariantForm Real(VARTYPE vt, double value) {
    return VariantForm{vt, 0, value};
}
constexpr VariantForm Text(const OLECHAR* text) {
    return VariantForm{VT_BSTR, 0, 0, text};
}
constexpr VariantForm Dec(unsigned long long lo64, BYTE scale, bool negative = false) {
    return VariantForm{VT_DECIMAL, 0, 0, nullptr, lo64, scale, negative};
}

// value as the form has it, after VariantInit; a VT_BSTR is a new string that value owns.
void FillVariant(const VariantForm& form, VARIANT& value);

// Where a VT_BYREF to the value filled in storage points.
void* PayloadOf(VARIANT& storage);

}  // namespace testsupport
