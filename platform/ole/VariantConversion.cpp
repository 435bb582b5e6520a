// VariantChangeType and VariantChangeTypeEx: a value read as a number (an
// exact decimal, or a double), then written as the type asked for, with the
// system's rounding (half to even) and its range checks.
#include "platform/ole/NumberText.h"
#include "platform/ole/OleInternal.h"
#include "platform/ole/OleOwners.h"

#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

namespace {

using platform::ole::detail::Number;
using platform::ole::detail::UInt128;

using Int128 = __int128;

// 2^96: the first magnitude that a DECIMAL cannot hold.
constexpr UInt128 kDecimalLimit = static_cast<UInt128>(1) << 96;
// A DECIMAL keeps at most 28 digits after the point. 2^96 is about 7.9e28, so a value with a
// 28-digit fraction still has room for one digit before it.
constexpr int kMaxScale = 28;

// n of 0 or less gives 1. The largest power that 128 bits hold is 10^38, and a larger n would
// wrap.
UInt128 PowerOfTen(int n) {
    UInt128 power = 1;
    for (int i = 0; i < n; ++i) power *= 10;
    return power;
}

// The value is magnitude / 10^scale. The sign is dropped for zero, so there is no negative zero
// among the numbers built here. The exact flag is not set, so this relies on how a fresh Number
// starts.
Number Exact(bool negative, UInt128 magnitude, int scale = 0) {
    Number number;
    number.negative = negative && magnitude != 0;
    number.magnitude = magnitude;
    number.scale = scale;
    return number;
}

// Widened to 128 bits before the negation, because the magnitude of the lowest long long, 2^63,
// does not fit in a long long.
Number Signed(long long value) {
    const bool negative = value < 0;
    const UInt128 magnitude = negative ? static_cast<UInt128>(-(static_cast<Int128>(value))) : value;
    return Exact(negative, magnitude);
}

Number Real(double value) {
    Number number;
    number.real = value;
    number.exact = false;
    return number;
}

// The exact number rounded half to even to a whole one: its magnitude.
UInt128 RoundedMagnitude(const Number& number, int places = 0) {
    // With no digits to drop, the magnitude is scaled up instead: 3 with scale 0 at 4 places gives
    // 30000.
    if (number.scale <= places) return number.magnitude * PowerOfTen(places - number.scale);
    const UInt128 divisor = PowerOfTen(number.scale - places);
    UInt128 quotient = number.magnitude / divisor;
    const UInt128 remainder = number.magnitude % divisor;
    const UInt128 twice = remainder * 2;
    // A tie goes to the even quotient: 25 with scale 1 gives quotient 2, remainder 5, and stays 2,
    // while 35 gives 3 and becomes 4. The sign plays no part, since half to even is the same on
    // both sides of zero.
    if (twice > divisor || (twice == divisor && quotient % 2 == 1)) ++quotient;
    return quotient;
}

double ToDouble(const Number& number) {
    if (!number.exact) return number.real;
    // Through text, so that the double is the nearest one, as the system's is.
    std::string digits;
    UInt128 magnitude = number.magnitude;
    // Runs at least once, so that zero yields the digit "0" and not an empty text. Digits come out
    // lowest first, hence the insertion at the front.
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(magnitude % 10)));
        magnitude /= 10;
    } while (magnitude != 0);
    // -1.2345, kept as 12345 with scale 4, becomes "-12345e-4". Without a decimal point the text
    // reads the same under every C locale.
    std::string text = (number.negative ? "-" : "") + digits + "e-" + std::to_string(number.scale);
    return std::strtod(text.c_str(), nullptr);
}

// Half to even, as the system rounds: the default rounding of the FPU.
double RoundHalfEven(double value) {
    // nearbyint follows the thread's current rounding mode, which a host may have changed. The
    // mode is switched just for the one call and then put back, so that the caller's arithmetic is
    // not affected.
    const int mode = std::fegetround();
    if (mode == FE_TONEAREST) return std::nearbyint(value);
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(value);
    std::fesetround(mode);
    return rounded;
}

// The number as a whole one within [low, high], or DISP_E_OVERFLOW.
HRESULT WholeIn(const Number& number, Int128 low, Int128 high, Int128& out) {
    if (!number.exact) {
        // NaN has to go here: it compares false with both bounds below, so it would pass them and
        // reach a cast that is undefined for it.
        if (!std::isfinite(number.real)) return DISP_E_OVERFLOW;
        const double rounded = RoundHalfEven(number.real);
        // The range is tested after rounding and before the cast. For VT_UI1, 255.4 rounds to 255
        // and fits, while 255.5 rounds to 256 and overflows; -0.4 rounds to zero and fits.
        if (rounded < static_cast<double>(low) || rounded > static_cast<double>(high)) return DISP_E_OVERFLOW;
        // Bounds of 2^63 and more are not doubles exactly: checked again after the (exact) cast.
        out = static_cast<Int128>(rounded);
        return out < low || out > high ? DISP_E_OVERFLOW : S_OK;
    }
    const UInt128 magnitude = RoundedMagnitude(number);
    // Keeps the cast to the signed Int128, and the negation after it, within range. The limit is
    // far above any bound the callers pass, so nothing valid is refused.
    if (magnitude > static_cast<UInt128>(std::numeric_limits<Int128>::max() / 2)) return DISP_E_OVERFLOW;
    out = number.negative ? -static_cast<Int128>(magnitude) : static_cast<Int128>(magnitude);
    return out < low || out > high ? DISP_E_OVERFLOW : S_OK;
}

// Converts to the integer type T, taking the range from T itself. On failure out is left as it
// was.
template <class T>
HRESULT Whole(Number number, T& out) {
    Int128 value = 0;
    // digits leaves out the sign bit, so it is added back for a signed type: 31 + 1 = 32 for a
    // LONG.
    constexpr int bits = std::numeric_limits<T>::digits + (std::numeric_limits<T>::is_signed ? 1 : 0);
    if constexpr (std::numeric_limits<T>::is_signed) {
        // &HFFFFFFFF is -1 to a 32-bit type, as it is in Basic.
        const UInt128 top = static_cast<UInt128>(1) << bits;
        // Only the upper half of the type's unsigned range wraps. For a 16-bit target top is
        // 65536, so &HFFFF becomes 65535 - 65536 = -1, &H7FFF stays 32767, and &H10000 falls
        // through to WholeIn and overflows.
        if (number.radix && !number.negative && number.magnitude >= top / 2 && number.magnitude < top) {
            out = static_cast<T>(static_cast<Int128>(number.magnitude) - static_cast<Int128>(top));
            return S_OK;
        }
    }
    const HRESULT hr = WholeIn(number, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), value);
    if (SUCCEEDED(hr)) out = static_cast<T>(value);
    return hr;
}

// A CY is a 64-bit count of ten-thousandths, so both branches bring the number to that unit first
// and check the range of the count, not of the value.
HRESULT ToCurrency(const Number& number, CY& out) {
    Int128 value = 0;
    constexpr Int128 low = std::numeric_limits<LONGLONG>::min();
    constexpr Int128 high = std::numeric_limits<LONGLONG>::max();
    if (!number.exact) {
        if (!std::isfinite(number.real)) return DISP_E_OVERFLOW;
        // The product of a finite double can still become infinite; WholeIn reports that as an
        // overflow too.
        const HRESULT hr = WholeIn(Real(number.real * 10000.0), low, high, value);
        if (FAILED(hr)) return hr;
    } else {
        // Rounded to four places, 1.00005 gives 10000 and 1.00015 gives 10002, both ties going to
        // even. The scale must then be 0, or WholeIn would divide by the power of ten a second
        // time.
        Number scaled = number;
        scaled.magnitude = RoundedMagnitude(number, 4);
        scaled.scale = 0;
        const HRESULT hr = WholeIn(scaled, low, high, value);
        if (FAILED(hr)) return hr;
    }
    out.int64 = static_cast<LONGLONG>(value);
    return S_OK;
}

HRESULT ToDecimal(const Number& number, DECIMAL& out) {
    Number exact = number;
    if (!number.exact) {
        // Fifteen significant digits, as the system takes a double's.
        if (!std::isfinite(number.real)) return DISP_E_OVERFLOW;
        // The longest text of this format, with sign, point, 15 digits and a three-digit exponent,
        // is 22 characters, so 40 is enough.
        char text[40];
        std::snprintf(text, sizeof text, "%.15g", number.real);
        const std::optional<Number> read =
            platform::ole::detail::ReadNumber(text, platform::ole::detail::kInvariantSeparators);
        if (!read) return DISP_E_OVERFLOW;
        exact = *read;
        // The reader can hand back a double in place of an exact number; there is then no
        // magnitude to store in a DECIMAL.
        if (!exact.exact) return DISP_E_OVERFLOW;
    }
    while (exact.scale > kMaxScale) {
        exact.magnitude = RoundedMagnitude(exact, exact.scale - 1);
        --exact.scale;
    }
    // Tested after the scale has been brought down, since dropping digits from the fraction can
    // bring the magnitude below the limit.
    if (exact.magnitude >= kDecimalLimit) return DISP_E_OVERFLOW;
    out = DECIMAL{};
    out.scale = static_cast<BYTE>(exact.scale);
    out.sign = exact.negative ? DECIMAL_NEG : 0;
    // The 96-bit magnitude is split into its bits 64 to 95 here and its low 64 bits in the next
    // line; the limit check above ensures that nothing lies beyond them.
    out.Hi32 = static_cast<ULONG>(exact.magnitude >> 64);
    out.Lo64 = static_cast<ULONGLONG>(exact.magnitude);
    return S_OK;
}

HRESULT ToFloat(const Number& number, FLOAT& out) {
    const double value = ToDouble(number);
    // A finite double beyond the FLOAT range is an overflow, but an infinity or a NaN that was
    // there already is carried over as it is.
    if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<FLOAT>::max()) return DISP_E_OVERFLOW;
    out = static_cast<FLOAT>(value);
    return S_OK;
}

// No rounding takes place, so 0.4 counts as nonzero and becomes True as a VT_BOOL. A NaN is not
// zero either.
bool IsZero(const Number& number) {
    return number.exact ? number.magnitude == 0 : number.real == 0.0;
}

// The number of a plain value: DISP_E_TYPEMISMATCH where it has none,
// E_INVALIDARG for a DECIMAL that is no decimal.
HRESULT NumberOf(const VARIANT& value, LCID lcid, Number& out) {
    switch (value.vt) {
        case VT_EMPTY:
            out = Exact(false, 0);
            return S_OK;
        case VT_I1:
            out = Signed(value.cVal);
            return S_OK;
        case VT_I2:
            out = Signed(value.iVal);
            return S_OK;
        case VT_I4:
            out = Signed(value.lVal);
            return S_OK;
        case VT_INT:
            out = Signed(value.intVal);
            return S_OK;
        case VT_I8:
            out = Signed(value.llVal);
            return S_OK;
        case VT_BOOL:
            // VARIANT_TRUE is stored as -1, so True becomes -1 in the signed and floating types.
            out = Signed(value.boolVal);
            return S_OK;
        case VT_UI1:
            out = Exact(false, value.bVal);
            return S_OK;
        case VT_UI2:
            out = Exact(false, value.uiVal);
            return S_OK;
        case VT_UI4:
            out = Exact(false, value.ulVal);
            return S_OK;
        case VT_UINT:
            out = Exact(false, value.uintVal);
            return S_OK;
        case VT_UI8:
            out = Exact(false, value.ullVal);
            return S_OK;
        case VT_R4:
            out = Real(value.fltVal);
            return S_OK;
        case VT_R8:
        case VT_DATE:
            out = Real(value.dblVal);
            return S_OK;
        case VT_CY:
            // The stored integer is taken as the magnitude and the scale supplies the point: 12345
            // stands for 1.2345, with no rounding.
            out = Signed(value.cyVal.int64);
            out.scale = 4;
            return S_OK;
        case VT_DECIMAL:
            if (value.decVal.scale > kMaxScale || (value.decVal.sign & ~DECIMAL_NEG) != 0) return E_INVALIDARG;
            out = Exact(value.decVal.sign == DECIMAL_NEG,
                        (static_cast<UInt128>(value.decVal.Hi32) << 64) | value.decVal.Lo64, value.decVal.scale);
            return S_OK;
        case VT_BSTR: {
            const std::optional<Number> read = platform::ole::detail::ReadNumber(
                value.bstrVal ? std::u16string_view(value.bstrVal) : std::u16string_view(),
                platform::ole::detail::SeparatorsOf(lcid));
            if (!read) return DISP_E_TYPEMISMATCH;
            // A text that is a number but too big is reported apart from one that is no number at
            // all.
            if (read->tooLarge) return DISP_E_OVERFLOW;
            out = *read;
            return S_OK;
        }
        default:
            return DISP_E_TYPEMISMATCH;
    }
}

// The value itself of a VT_BYREF one, as a plain VARIANT that owns nothing.
HRESULT Dereferenced(const VARIANT& source, VARIANT& plain) {
    // A shallow copy: a string or object pointer in plain still belongs to source, so plain must
    // not be cleared.
    if ((source.vt & VT_BYREF) == 0) {
        plain = source;
        return S_OK;
    }
    if (source.byref == nullptr) return E_INVALIDARG;
    const VARTYPE base = source.vt & ~VT_BYREF;
    if (base == VT_VARIANT) {
        // One level of reference is followed. A VARIANT that is reached by reference and is itself
        // a reference is refused.
        if ((source.pvarVal->vt & VT_BYREF) != 0) return DISP_E_TYPEMISMATCH;
        plain = *source.pvarVal;
        return S_OK;
    }
    if ((base & VT_ARRAY) != 0) return DISP_E_TYPEMISMATCH;
    VariantInit(&plain);
    plain.vt = base;
    // The value is copied by width, not by type: an I1 travels as bVal and a CY as ullVal, and
    // NumberOf later reads the same bytes through the member that fits vt.
    switch (base) {
        case VT_I1:
        case VT_UI1:
            plain.bVal = *source.pbVal;
            break;
        case VT_I2:
        case VT_UI2:
        case VT_BOOL:
            plain.uiVal = *source.puiVal;
            break;
        case VT_I4:
        case VT_UI4:
        case VT_INT:
        case VT_UINT:
        case VT_ERROR:
            plain.ulVal = *source.pulVal;
            break;
        case VT_R4:
            plain.fltVal = *source.pfltVal;
            break;
        case VT_I8:
        case VT_UI8:
        case VT_R8:
        case VT_DATE:
        case VT_CY:
            plain.ullVal = *source.pullVal;
            break;
        case VT_DECIMAL:
            plain.decVal = *source.pdecVal;
            // A DECIMAL overlays the whole VARIANT, its reserved word lying over vt, so the
            // assignment above has overwritten the type and it is set again.
            plain.vt = VT_DECIMAL;
            break;
        case VT_BSTR:
            plain.bstrVal = *source.pbstrVal;
            break;
        case VT_DISPATCH:
        case VT_UNKNOWN:
            plain.punkVal = *source.ppunkVal;
            break;
        default:
            return DISP_E_BADVARTYPE;
    }
    return S_OK;
}

// "True" and "False" as the system reads them in every locale: without
// regard to case, without blanks around them.
std::optional<bool> TruthWord(BSTR text) {
    // No word found is not an error: Convert then goes on to read the text as a number.
    if (text == nullptr) return std::nullopt;
    std::u16string word(text);
    for (char16_t& c : word)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    if (word == u"true" || word == u"#true#") return true;
    if (word == u"false" || word == u"#false#") return false;
    return std::nullopt;
}

bool IsUnsigned(VARTYPE vt) {
    return vt == VT_UI1 || vt == VT_UI2 || vt == VT_UI4 || vt == VT_UINT || vt == VT_UI8;
}

// VT_BOOL is left out on purpose. Its width is then 0, and CopiesBits can treat it by a rule of
// its own.
bool IsInteger(VARTYPE vt) {
    return IsUnsigned(vt) || vt == VT_I1 || vt == VT_I2 || vt == VT_I4 || vt == VT_INT || vt == VT_I8;
}

// The width of an integer type in bytes, 0 for any other type.
ULONG IntegerWidth(VARTYPE vt) {
    return IsInteger(vt) ? platform::ole::detail::ElementSize(vt) : 0;
}

// Where the system copies the bits instead of the value: between the signed
// and the unsigned integer of one width (VT_UI4 4000000000 is VT_I4
// -294967296), and from VT_BOOL to an unsigned type (true is all ones).
bool CopiesBits(VARTYPE from, VARTYPE to) {
    // Without this test two types that are not integers, such as VT_R8 and VT_CY, would both have
    // width 0 and pass as equal in the last line.
    if (IntegerWidth(to) == 0) return false;
    if (from == VT_BOOL) return IsUnsigned(to);
    return IntegerWidth(from) == IntegerWidth(to);
}

VARIANT BitsAs(const VARIANT& plain, VARTYPE vt) {
    // Sign-extended from a signed source, so that a narrower true fills the wider type.
    long long bits = 0;
    switch (plain.vt) {
        case VT_I1:
            bits = plain.cVal;
            break;
        case VT_I2:
        case VT_BOOL:
            bits = plain.iVal;
            break;
        case VT_I4:
        case VT_INT:
            bits = plain.lVal;
            break;
        default:
            // Bytes above the source's width may hold anything here. They do no harm, because
            // CopiesBits lets these types through to a target of the same width, and the cast
            // below cuts the rest off.
            bits = static_cast<long long>(plain.ullVal);
            break;
    }
    VARIANT out;
    VariantInit(&out);
    out.llVal = 0;
    switch (IntegerWidth(vt)) {
        case 1:
            out.bVal = static_cast<BYTE>(bits);
            break;
        case 2:
            out.uiVal = static_cast<USHORT>(bits);
            break;
        case 4:
            out.ulVal = static_cast<ULONG>(bits);
            break;
        default:
            out.ullVal = static_cast<ULONGLONG>(bits);
            break;
    }
    out.vt = vt;
    return out;
}

// The types that Write can produce from a number. Others, such as VT_BSTR or VT_DATE, are reached
// just by the plain copy of a value that already has that type.
bool IsTarget(VARTYPE vt) {
    switch (vt) {
        case VT_I1:
        case VT_UI1:
        case VT_I2:
        case VT_UI2:
        case VT_I4:
        case VT_UI4:
        case VT_INT:
        case VT_UINT:
        case VT_I8:
        case VT_UI8:
        case VT_R4:
        case VT_R8:
        case VT_CY:
        case VT_DECIMAL:
        case VT_BOOL:
            return true;
        default:
            return false;
    }
}

// The number written as vt into out (plain, owning nothing).
HRESULT Write(const Number& number, VARTYPE vt, VARIANT& out) {
    VariantInit(&out);
    HRESULT hr = S_OK;
    switch (vt) {
        case VT_I1:
            hr = Whole(number, out.cVal);
            break;
        case VT_UI1:
            hr = Whole(number, out.bVal);
            break;
        case VT_I2:
            hr = Whole(number, out.iVal);
            break;
        case VT_UI2:
            hr = Whole(number, out.uiVal);
            break;
        case VT_I4:
            hr = Whole(number, out.lVal);
            break;
        case VT_UI4:
            hr = Whole(number, out.ulVal);
            break;
        case VT_INT:
            hr = Whole(number, out.intVal);
            break;
        case VT_UINT:
            hr = Whole(number, out.uintVal);
            break;
        case VT_I8:
            hr = Whole(number, out.llVal);
            break;
        case VT_UI8:
            hr = Whole(number, out.ullVal);
            break;
        case VT_R4:
            hr = ToFloat(number, out.fltVal);
            break;
        case VT_R8:
            out.dblVal = ToDouble(number);
            break;
        case VT_CY:
            hr = ToCurrency(number, out.cyVal);
            break;
        case VT_DECIMAL:
            hr = ToDecimal(number, out.decVal);
            break;
        case VT_BOOL:
            out.boolVal = IsZero(number) ? VARIANT_FALSE : VARIANT_TRUE;
            break;
        default:
            return DISP_E_TYPEMISMATCH;
    }
    // Set last, since storing a DECIMAL overwrites vt. After a failure out is not marked as the
    // type asked for, and Convert discards it.
    if (SUCCEEDED(hr)) out.vt = vt;
    return hr;
}

// An object's value: its default property (DISPID_VALUE), got.
HRESULT ValueOfObject(IDispatch* object, LCID lcid, UniqueVariant& value) {
    // The object's own error code is not passed on: a failed Invoke, like a null object, comes
    // back as a type mismatch.
    if (object == nullptr) return DISP_E_TYPEMISMATCH;
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    if (FAILED(
            object->Invoke(DISPID_VALUE, IID_NULL, lcid, DISPATCH_PROPERTYGET, &none, value.Put(), nullptr, nullptr))) {
        // Drops whatever the failed call may have left in the slot.
        value.Reset();
        return DISP_E_TYPEMISMATCH;
    }
    return S_OK;
}

// The steps go from the most direct to the most general: same type, object, bit copy, truth word,
// and last the way through a Number. depth counts the objects already asked for their value.
HRESULT Convert(VARIANTARG* dest, const VARIANTARG* source, LCID lcid, USHORT flags, VARTYPE vt, int depth) {
    VARIANT plain;
    if (const HRESULT hr = Dereferenced(*source, plain); FAILED(hr)) return hr;
    // Comes before the IsTarget test, so that a VT_BSTR asked for as VT_BSTR is copied although
    // IsTarget refuses that type.
    if (plain.vt == vt) return VariantCopy(dest, &plain);
    if (!IsTarget(vt)) return DISP_E_TYPEMISMATCH;

    if (plain.vt == VT_DISPATCH) {
        // An object whose default property is again an object is refused, which also bounds the
        // recursion to one step.
        if ((flags & VARIANT_NOVALUEPROP) != 0 || depth > 0) return DISP_E_TYPEMISMATCH;
        // Owns the property's value until the inner call returns, because that call works on a
        // shallow copy of it.
        UniqueVariant value;
        if (const HRESULT hr = ValueOfObject(plain.pdispVal, lcid, value); FAILED(hr)) return hr;
        return Convert(dest, &value.Get(), lcid, flags, vt, depth + 1);
    }
    if (CopiesBits(plain.vt, vt)) {
        // Taken before dest is cleared, since both may be the same VARIANT.
        const VARIANT out = BitsAs(plain, vt);
        VariantClear(dest);
        *dest = out;
        return S_OK;
    }
    if (vt == VT_BOOL && plain.vt == VT_BSTR) {
        // The word is already reduced to a bool when dest is cleared, so it does not matter if
        // that frees the text.
        if (const std::optional<bool> truth = TruthWord(plain.bstrVal)) {
            VARIANT out;
            VariantInit(&out);
            out.vt = VT_BOOL;
            out.boolVal = *truth ? VARIANT_TRUE : VARIANT_FALSE;
            VariantClear(dest);
            *dest = out;
            return S_OK;
        }
    }
    Number number;
    if (const HRESULT hr = NumberOf(plain, lcid, number); FAILED(hr)) return hr;
    VARIANT out;
    if (const HRESULT hr = Write(number, vt, out); FAILED(hr)) return hr;
    // Only now, when nothing can fail: dest may be the source itself.
    VariantClear(dest);
    *dest = out;
    return S_OK;
}

}  // namespace

extern "C" {

HRESULT VariantChangeTypeEx(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, LCID lcid, USHORT wFlags, VARTYPE vt) {
    if (pvargDest == nullptr || pvarSrc == nullptr) return E_INVALIDARG;
    const VARTYPE base = vt & VT_TYPEMASK;
    // The target must be a bare type: any flag, such as VT_BYREF or VT_ARRAY, is refused, and so
    // is VT_VARIANT.
    if ((vt & ~VT_TYPEMASK) != 0 || !platform::ole::detail::IsVariantBaseType(base) || base == VT_VARIANT)
        return DISP_E_BADVARTYPE;
    const VARTYPE sourceBase = pvarSrc->vt & VT_TYPEMASK;
    // The source, unlike the target, may carry VT_BYREF and VT_ARRAY; any other flag is refused.
    if ((pvarSrc->vt & ~(VT_TYPEMASK | VT_BYREF | VT_ARRAY)) != 0 ||
        !platform::ole::detail::IsVariantBaseType(sourceBase))
        return DISP_E_BADVARTYPE;
    if ((pvarSrc->vt & VT_ARRAY) != 0) return pvarSrc->vt == vt ? VariantCopy(pvargDest, pvarSrc) : DISP_E_TYPEMISMATCH;
    return Convert(pvargDest, pvarSrc, lcid, wFlags, vt, 0);
}

// The locale matters for a text source, whose separators it decides, and is passed on to an object
// asked for its default property.
HRESULT VariantChangeType(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, USHORT wFlags, VARTYPE vt) {
    return VariantChangeTypeEx(pvargDest, pvarSrc, LOCALE_USER_DEFAULT, wFlags, vt);
}

}  // extern "C"
