/*
 * Fills a VARIANT from a table row and finds the address of the payload inside it. The type tag
 * picks the union member that is written, and PayloadOf reads the same tag back, so it has to run
 * after FillVariant.
 */
#include "tests/support/VariantForm.h"

namespace testsupport {

void FillVariant(const VariantForm& form, VARIANT& value) {
    VariantInit(&value);
    // Bytes that a narrower member does not reach are then zero and not leftovers: VT_UI1 with 7
    // writes one byte and leaves the other seven at zero.
    value.llVal = 0;
    switch (form.vt) {
        case VT_R4:
            value.fltVal = static_cast<FLOAT>(form.real);
            break;
        case VT_R8:
        case VT_DATE:
            value.dblVal = form.real;
            break;
        case VT_BSTR:
            value.bstrVal = SysAllocString(form.text);
            break;
        case VT_CY:
            value.cyVal.int64 = form.integer;
            break;
        // lo64 1234 with scale 2 and negative set makes -12.34; Hi32 stays zero, so the magnitude
        // is limited to 64 bits.
        case VT_DECIMAL:
            value.decVal.scale = form.scale;
            value.decVal.sign = form.negative ? DECIMAL_NEG : 0;
            value.decVal.Hi32 = 0;
            value.decVal.Lo64 = form.lo64;
            break;
        case VT_I1:
            value.cVal = static_cast<CHAR>(form.integer);
            break;
        case VT_UI1:
            value.bVal = static_cast<BYTE>(form.integer);
            break;
        case VT_I2:
        case VT_BOOL:
            value.iVal = static_cast<SHORT>(form.integer);
            break;
        case VT_UI2:
            value.uiVal = static_cast<USHORT>(form.integer);
            break;
        case VT_I4:
        case VT_ERROR:
        case VT_INT:
            value.lVal = static_cast<LONG>(form.integer);
            break;
        case VT_UI4:
        case VT_UINT:
            value.ulVal = static_cast<ULONG>(form.integer);
            break;
        default:
            value.llVal = form.integer;
            break;
    }
    value.vt = form.vt;
}

void* PayloadOf(VARIANT& storage) {
    // A DECIMAL fills the whole VARIANT; every other value starts at its payload.
    if (storage.vt == VT_DECIMAL) return &storage.decVal;
    return &storage.llVal;
}

}  // namespace testsupport
