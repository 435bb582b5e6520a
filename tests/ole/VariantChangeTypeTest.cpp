// VariantChangeType's rules, the ones a server's Invoke applies to its
// arguments: texts of numbers in a locale, doubles rounded half to even,
// every integer type, Booleans, currency, decimals, by reference too; what
// does not convert is DISP_E_TYPEMISMATCH, what is out of range
// DISP_E_OVERFLOW. On Windows the same table runs against oleaut32 itself.
#include "tests/ole/TestObjects.h"
#include "tests/support/VariantForm.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace {

using oletest::LeakCheckedTest;

// The locale decides what a comma and a point mean in a text. In the rows below English reads
// "2,5" as 25 because the comma groups digits, while German and Russian read it as two and a half,
// which rounds to 2. "2.5" is 25 in German and a mismatch in Russian, whose grouping mark in the
// table is a no-break space.
constexpr LCID kEnglish = 0x0409;
constexpr LCID kGerman = 0x0407;
constexpr LCID kRussian = 0x0419;

using testsupport::Dec;
using testsupport::Int;
using testsupport::Text;
using Source = testsupport::VariantForm;

// The type is a parameter because VT_R4, VT_R8 and VT_DATE sources are all written as a double: a
// VT_DATE of 2.5 converts as the number 2.5 and gives 2.
constexpr Source Dbl(VARTYPE vt, double value) {
    return testsupport::Real(vt, value);
}

// One conversion and its expected outcome. The rows are positional initializers, so a new field or
// a changed order here means that the whole table has to change with it.
struct Case {
    const char* name;
    // Written as the type stores it, not as the number it means: a VT_CY source counts
    // ten-thousandths, so Int(VT_CY, 25000) is 2.5, and Dec(25, 1) is 25 with one decimal place,
    // again 2.5.
    Source source;
    // When true, the conversion receives a VT_BYREF variant pointing into the filled one, and the
    // result must be what the plain value would give.
    bool byReference;
    // Passed on explicitly, so a row gives the same answer whatever locale the machine or the user
    // has set.
    LCID lcid;
    VARTYPE target;
    // The range is judged after rounding. For VT_UI1, 254.5 rounds to 254 and fits, while 255.5
    // rounds to 256 and overflows; "-0.4" rounds to 0 and fits, while "-0.6" rounds to -1 and
    // overflows. When a failure is expected, only this code is compared and the two value columns
    // are ignored.
    HRESULT result;
    // For VT_DECIMAL this is the signed mantissa without its scale, so "1.50" is 15 here and 1 in
    // the next column. A VT_UI8 result is given by its bits read as signed: -1 stands for all 64
    // bits set. The target's width matters for hexadecimal texts too: "&HFFFFFFFF" fills the 32
    // bits of a VT_I4 and gives -1, but in a VT_I8 it is 4294967295.
    long long integer;  // what an integer, VT_BOOL or VT_CY target holds (VT_CY: its int64)
    // The scale shares this column to spare the table another one; the test casts it back to a
    // BYTE before comparing.
    double real;        // what a VT_R4 or VT_R8 target holds; for VT_DECIMAL its scale
};

// Fills the last column of rows whose target has no floating result, where the test does not read
// it. Decimal rows write their scale out instead, even when it is 0, because there the column is
// compared.
constexpr double kNoReal = 0;

// clang-format off
const Case kCases[] = {
    // Texts of numbers, in the locale given.
    {"digits", Text(OLESTR("2")), false, kEnglish, VT_I4, S_OK, 2, kNoReal},
    {"digits in blanks", Text(OLESTR("  42 ")), false, kEnglish, VT_I4, S_OK, 42, kNoReal},
    {"a minus sign", Text(OLESTR("-7")), false, kEnglish, VT_I4, S_OK, -7, kNoReal},
    {"a plus sign", Text(OLESTR("+7")), false, kEnglish, VT_I4, S_OK, 7, kNoReal},
    {"a half rounded down to even", Text(OLESTR("2.5")), false, kEnglish, VT_I4, S_OK, 2, kNoReal},
    {"a half rounded up to even", Text(OLESTR("3.5")), false, kEnglish, VT_I4, S_OK, 4, kNoReal},
    {"a negative half", Text(OLESTR("-2.5")), false, kEnglish, VT_I4, S_OK, -2, kNoReal},
    {"more than a half", Text(OLESTR("2.51")), false, kEnglish, VT_I4, S_OK, 3, kNoReal},
    {"thousands, English", Text(OLESTR("1,000")), false, kEnglish, VT_I4, S_OK, 1000, kNoReal},
    {"an exponent", Text(OLESTR("1e3")), false, kEnglish, VT_I4, S_OK, 1000, kNoReal},
    {"hexadecimal", Text(OLESTR("&H1F")), false, kEnglish, VT_I4, S_OK, 31, kNoReal},
    {"octal", Text(OLESTR("&O17")), false, kEnglish, VT_I4, S_OK, 15, kNoReal},
    {"hexadecimal of 32 bits", Text(OLESTR("&HFFFFFFFF")), false, kEnglish, VT_I4, S_OK, -1, kNoReal},
    {"hexadecimal of 16 bits", Text(OLESTR("&HFFFF")), false, kEnglish, VT_I4, S_OK, 65535, kNoReal},
    {"hexadecimal of 32 bits, for 64", Text(OLESTR("&HFFFFFFFF")), false, kEnglish, VT_I8, S_OK, 4294967295LL,
     kNoReal},
    {"hexadecimal beyond 32 bits", Text(OLESTR("&H1FFFFFFFF")), false, kEnglish, VT_I4, DISP_E_OVERFLOW, 0, kNoReal},
    {"a sign after", Text(OLESTR("5 -")), false, kEnglish, VT_I4, S_OK, -5, kNoReal},
    {"a sign and a blank", Text(OLESTR("- 5")), false, kEnglish, VT_I4, S_OK, -5, kNoReal},
    {"parentheses", Text(OLESTR("(5)")), false, kEnglish, VT_I4, S_OK, -5, kNoReal},
    {"tab and line break", Text(OLESTR("\t7\n")), false, kEnglish, VT_I4, S_OK, 7, kNoReal},
    {"separators anywhere", Text(OLESTR("1,2,3")), false, kEnglish, VT_I4, S_OK, 123, kNoReal},
    {"a separator first", Text(OLESTR(",5")), false, kEnglish, VT_I4, DISP_E_TYPEMISMATCH, 0, kNoReal},
    {"an exponent without digits", Text(OLESTR("1.5e")), false, kEnglish, VT_I4, DISP_E_TYPEMISMATCH, 0, kNoReal},
    {"C's hexadecimal", Text(OLESTR("0x10")), false, kEnglish, VT_I4, DISP_E_TYPEMISMATCH, 0, kNoReal},
    {"a small negative exponent", Text(OLESTR("1e-1")), false, kEnglish, VT_I4, S_OK, 0, kNoReal},
    {"English with a comma", Text(OLESTR("2,5")), false, kEnglish, VT_I4, S_OK, 25, kNoReal},
    {"German with a point", Text(OLESTR("2.5")), false, kGerman, VT_I4, S_OK, 25, kNoReal},
    {"German thousands and a half", Text(OLESTR("1.000,5")), false, kGerman, VT_I4, S_OK, 1000, kNoReal},
    {"Russian with a point", Text(OLESTR("2.5")), false, kRussian, VT_I4, DISP_E_TYPEMISMATCH, 0, kNoReal},
    {"Russian thousands", Text(OLESTR("1\u00A0000")), false, kRussian, VT_I4, S_OK, 1000, kNoReal},
    {"a text beyond a double", Text(OLESTR("1e400")), false, kEnglish, VT_R8, DISP_E_OVERFLOW, 0, kNoReal},
    {"a text as a decimal", Text(OLESTR("1.50")), false, kEnglish, VT_DECIMAL, S_OK, 15, 1},
    {"a text for a byte, half", Text(OLESTR("2.5")), false, kEnglish, VT_UI1, S_OK, 2, kNoReal},
    {"a small negative text for a byte", Text(OLESTR("-0.4")), false, kEnglish, VT_UI1, S_OK, 0, kNoReal},
    {"a negative text for a byte", Text(OLESTR("-0.6")), false, kEnglish, VT_UI1, DISP_E_OVERFLOW, 0, kNoReal},
    {"the largest", Text(OLESTR("2147483647")), false, kEnglish, VT_I4, S_OK, 2147483647, kNoReal},
    {"the smallest", Text(OLESTR("-2147483648")), false, kEnglish, VT_I4, S_OK, -2147483647LL - 1, kNoReal},
    {"one past the largest", Text(OLESTR("2147483648")), false, kEnglish, VT_I4, DISP_E_OVERFLOW, 0, kNoReal},
    {"far too large", Text(OLESTR("99999999999")), false, kEnglish, VT_I4, DISP_E_OVERFLOW, 0, kNoReal},
    {"a word", Text(OLESTR("abc")), false, kEnglish, VT_I4, DISP_E_TYPEMISMATCH, 0, kNoReal},
    {"an empty text", Text(OLESTR("")), false, kEnglish, VT_I4, DISP_E_TYPEMISMATCH, 0, kNoReal},
    {"digits and a letter", Text(OLESTR("2x")), false, kEnglish, VT_I4, DISP_E_TYPEMISMATCH, 0, kNoReal},
    {"blanks only", Text(OLESTR("   ")), false, kEnglish, VT_I4, DISP_E_TYPEMISMATCH, 0, kNoReal},
    {"a German half", Text(OLESTR("2,5")), false, kGerman, VT_I4, S_OK, 2, kNoReal},
    {"a German three and a half", Text(OLESTR("3,5")), false, kGerman, VT_I4, S_OK, 4, kNoReal},
    {"German thousands", Text(OLESTR("1.000")), false, kGerman, VT_I4, S_OK, 1000, kNoReal},
    {"a Russian half", Text(OLESTR("2,5")), false, kRussian, VT_I4, S_OK, 2, kNoReal},
    {"a Russian one and a half", Text(OLESTR("1,5")), false, kRussian, VT_I4, S_OK, 2, kNoReal},
    {"a text of a double", Text(OLESTR("2.5")), false, kEnglish, VT_R8, S_OK, 0, 2.5},
    {"a text as currency", Text(OLESTR("1.23456")), false, kEnglish, VT_CY, S_OK, 12346, kNoReal},
    {"a text of the largest 64-bit", Text(OLESTR("9223372036854775807")), false, kEnglish, VT_I8, S_OK,
     std::numeric_limits<long long>::max(), kNoReal},
    {"a text of an unsigned 32-bit", Text(OLESTR("4000000000")), false, kEnglish, VT_UI4, S_OK, 4000000000LL,
     kNoReal},
    {"a text for 16 bits, the smallest", Text(OLESTR("-32768")), false, kEnglish, VT_I2, S_OK, -32768, kNoReal},

    // Doubles and floats, rounded half to even.
    {"a whole double", Dbl(VT_R8, 2.0), false, kEnglish, VT_I4, S_OK, 2, kNoReal},
    {"a double's half down", Dbl(VT_R8, 2.5), false, kEnglish, VT_I4, S_OK, 2, kNoReal},
    {"a date's half", Dbl(VT_DATE, 2.5), false, kEnglish, VT_I4, S_OK, 2, kNoReal},
    {"an infinite double", Dbl(VT_R8, std::numeric_limits<double>::infinity()), false, kEnglish, VT_I4,
     DISP_E_OVERFLOW, 0, kNoReal},
    {"a double's half up", Dbl(VT_R8, 3.5), false, kEnglish, VT_I4, S_OK, 4, kNoReal},
    {"a double's half to zero", Dbl(VT_R8, 0.5), false, kEnglish, VT_I4, S_OK, 0, kNoReal},
    {"a double's one and a half", Dbl(VT_R8, 1.5), false, kEnglish, VT_I4, S_OK, 2, kNoReal},
    {"a double's negative half", Dbl(VT_R8, -2.5), false, kEnglish, VT_I4, S_OK, -2, kNoReal},
    {"a double below a half", Dbl(VT_R8, 2.4999), false, kEnglish, VT_I4, S_OK, 2, kNoReal},
    {"the largest double that fits", Dbl(VT_R8, 2147483647.0), false, kEnglish, VT_I4, S_OK, 2147483647, kNoReal},
    {"a double just too large", Dbl(VT_R8, 2147483648.0), false, kEnglish, VT_I4, DISP_E_OVERFLOW, 0, kNoReal},
    {"a huge double", Dbl(VT_R8, 1e300), false, kEnglish, VT_I4, DISP_E_OVERFLOW, 0, kNoReal},
    {"a double too large for 64 bits", Dbl(VT_R8, 1e19), false, kEnglish, VT_I8, DISP_E_OVERFLOW, 0, kNoReal},
    {"a float's half", Dbl(VT_R4, 2.5), false, kEnglish, VT_I4, S_OK, 2, kNoReal},
    {"a byte's half below", Dbl(VT_R8, 254.5), false, kEnglish, VT_UI1, S_OK, 254, kNoReal},
    {"a byte's half above", Dbl(VT_R8, 255.5), false, kEnglish, VT_UI1, DISP_E_OVERFLOW, 0, kNoReal},
    {"a double as currency", Dbl(VT_R8, 2.5), false, kEnglish, VT_CY, S_OK, 25000, kNoReal},

    // Every integer type.
    {"a byte", Int(VT_UI1, 200), false, kEnglish, VT_I4, S_OK, 200, kNoReal},
    {"a signed byte", Int(VT_I1, -5), false, kEnglish, VT_I4, S_OK, -5, kNoReal},
    {"a 16-bit", Int(VT_I2, -3), false, kEnglish, VT_I4, S_OK, -3, kNoReal},
    {"an unsigned 16-bit", Int(VT_UI2, 65535), false, kEnglish, VT_I4, S_OK, 65535, kNoReal},
    {"an unsigned 32-bit that fits", Int(VT_UI4, 7), false, kEnglish, VT_I4, S_OK, 7, kNoReal},
    // Between the signed and the unsigned type of one width the bits are copied.
    {"an unsigned 32-bit over the signed range", Int(VT_UI4, 4000000000LL), false, kEnglish, VT_I4, S_OK,
     4000000000LL - 4294967296LL, kNoReal},
    {"an unsigned byte over the signed range", Int(VT_UI1, 200), false, kEnglish, VT_I1, S_OK, -56, kNoReal},
    {"a negative 16-bit as unsigned", Int(VT_I2, -1), false, kEnglish, VT_UI2, S_OK, 65535, kNoReal},
    {"a negative 64-bit as unsigned", Int(VT_I8, -1), false, kEnglish, VT_UI8, S_OK, -1, kNoReal},
    {"true as a byte", Int(VT_BOOL, VARIANT_TRUE), false, kEnglish, VT_UI1, S_OK, 255, kNoReal},
    {"true as an unsigned 32-bit", Int(VT_BOOL, VARIANT_TRUE), false, kEnglish, VT_UI4, S_OK, 4294967295LL, kNoReal},
    {"an unsigned 32-bit too large for 16", Int(VT_UI4, 70000), false, kEnglish, VT_UI2, DISP_E_OVERFLOW, 0,
     kNoReal},
    {"a negative 32-bit for 16 unsigned", Int(VT_I4, -1), false, kEnglish, VT_UI2, DISP_E_OVERFLOW, 0, kNoReal},
    {"a negative 32-bit for 64 unsigned", Int(VT_I4, -1), false, kEnglish, VT_UI8, DISP_E_OVERFLOW, 0, kNoReal},
    {"a 64-bit that fits", Int(VT_I8, 5), false, kEnglish, VT_I4, S_OK, 5, kNoReal},
    {"a 64-bit too large", Int(VT_I8, 1LL << 40), false, kEnglish, VT_I4, DISP_E_OVERFLOW, 0, kNoReal},
    {"an unsigned 64-bit", Int(VT_UI8, 9), false, kEnglish, VT_I4, S_OK, 9, kNoReal},
    {"an INT", Int(VT_INT, 3), false, kEnglish, VT_I4, S_OK, 3, kNoReal},
    {"a UINT", Int(VT_UINT, 4), false, kEnglish, VT_I4, S_OK, 4, kNoReal},
    {"a 32-bit too large for 16", Int(VT_I4, 40000), false, kEnglish, VT_I2, DISP_E_OVERFLOW, 0, kNoReal},
    {"a negative for a byte", Int(VT_I4, -1), false, kEnglish, VT_UI1, DISP_E_OVERFLOW, 0, kNoReal},
    {"a negative double for an unsigned", Dbl(VT_R8, -0.6), false, kEnglish, VT_UI4, DISP_E_OVERFLOW, 0, kNoReal},
    {"a small negative double for an unsigned", Dbl(VT_R8, -0.4), false, kEnglish, VT_UI4, S_OK, 0, kNoReal},
    {"negative currency for an unsigned", Int(VT_CY, -10000), false, kEnglish, VT_UI4, DISP_E_OVERFLOW, 0, kNoReal},
    {"the largest byte", Int(VT_I4, 255), false, kEnglish, VT_UI1, S_OK, 255, kNoReal},
    {"an integer as currency", Int(VT_I4, 7), false, kEnglish, VT_CY, S_OK, 70000, kNoReal},
    {"an integer as a double", Int(VT_I4, 3), false, kEnglish, VT_R8, S_OK, 0, 3.0},

    // Booleans, currency, decimals, and the values without a number.
    {"true", Int(VT_BOOL, VARIANT_TRUE), false, kEnglish, VT_I4, S_OK, -1, kNoReal},
    {"false", Int(VT_BOOL, VARIANT_FALSE), false, kEnglish, VT_I4, S_OK, 0, kNoReal},
    {"currency's half down", Int(VT_CY, 25000), false, kEnglish, VT_I4, S_OK, 2, kNoReal},
    {"currency's half up", Int(VT_CY, 35000), false, kEnglish, VT_I4, S_OK, 4, kNoReal},
    {"currency's fraction", Int(VT_CY, 12345678), false, kEnglish, VT_I4, S_OK, 1235, kNoReal},
    {"currency as a double", Int(VT_CY, 25000), false, kEnglish, VT_R8, S_OK, 0, 2.5},
    {"a decimal's half down", Dec(25, 1), false, kEnglish, VT_I4, S_OK, 2, kNoReal},
    {"a decimal's half up", Dec(35, 1), false, kEnglish, VT_I4, S_OK, 4, kNoReal},
    {"a negative decimal's half", Dec(25, 1, true), false, kEnglish, VT_I4, S_OK, -2, kNoReal},
    {"a decimal too large", Dec(1ULL << 40, 0), false, kEnglish, VT_I4, DISP_E_OVERFLOW, 0, kNoReal},
    {"a decimal as a double", Dec(25, 1), false, kEnglish, VT_R8, S_OK, 0, 2.5},
    {"a double as a decimal", Dbl(VT_R8, 2.5), false, kEnglish, VT_DECIMAL, S_OK, 25, 1},
    {"a negative integer as a decimal", Int(VT_I4, -3), false, kEnglish, VT_DECIMAL, S_OK, -3, 0},
    {"empty", Source{VT_EMPTY}, false, kEnglish, VT_I4, S_OK, 0, kNoReal},
    {"null", Source{VT_NULL}, false, kEnglish, VT_I4, DISP_E_TYPEMISMATCH, 0, kNoReal},
    {"an error code", Int(VT_ERROR, static_cast<long long>(DISP_E_PARAMNOTFOUND)), false, kEnglish, VT_I4,
     DISP_E_TYPEMISMATCH, 0, kNoReal},

    // To VT_BOOL: any number but zero is true; "True" and "False" are words.
    {"the word True", Text(OLESTR("True")), false, kEnglish, VT_BOOL, S_OK, VARIANT_TRUE, kNoReal},
    {"the word false", Text(OLESTR("false")), false, kEnglish, VT_BOOL, S_OK, VARIANT_FALSE, kNoReal},
    {"the word in hashes", Text(OLESTR("#TRUE#")), false, kEnglish, VT_BOOL, S_OK, VARIANT_TRUE, kNoReal},
    {"the word in blanks", Text(OLESTR(" True ")), false, kEnglish, VT_BOOL, DISP_E_TYPEMISMATCH, 0, kNoReal},
    {"a text of a fraction", Text(OLESTR("1.5")), false, kEnglish, VT_BOOL, S_OK, VARIANT_TRUE, kNoReal},
    {"a text of zero point zero", Text(OLESTR("0.0")), false, kEnglish, VT_BOOL, S_OK, VARIANT_FALSE, kNoReal},
    {"a text of zero", Text(OLESTR("0")), false, kEnglish, VT_BOOL, S_OK, VARIANT_FALSE, kNoReal},
    {"a text of two", Text(OLESTR("2")), false, kEnglish, VT_BOOL, S_OK, VARIANT_TRUE, kNoReal},
    {"another word", Text(OLESTR("yes")), false, kEnglish, VT_BOOL, DISP_E_TYPEMISMATCH, 0, kNoReal},
    {"a fraction is not zero", Dbl(VT_R8, 0.4), false, kEnglish, VT_BOOL, S_OK, VARIANT_TRUE, kNoReal},
    {"a zero integer", Int(VT_I4, 0), false, kEnglish, VT_BOOL, S_OK, VARIANT_FALSE, kNoReal},
    {"a one", Int(VT_I2, 1), false, kEnglish, VT_BOOL, S_OK, VARIANT_TRUE, kNoReal},
    {"empty as a flag", Source{VT_EMPTY}, false, kEnglish, VT_BOOL, S_OK, VARIANT_FALSE, kNoReal},
    {"currency as a flag", Int(VT_CY, 1), false, kEnglish, VT_BOOL, S_OK, VARIANT_TRUE, kNoReal},

    // By reference: the value pointed at.
    {"a 32-bit by reference", Int(VT_I4, 9), true, kEnglish, VT_I4, S_OK, 9, kNoReal},
    {"a double by reference", Dbl(VT_R8, 2.5), true, kEnglish, VT_I4, S_OK, 2, kNoReal},
    {"a text by reference", Text(OLESTR("12")), true, kEnglish, VT_I4, S_OK, 12, kNoReal},
    {"a byte by reference", Int(VT_UI1, 8), true, kEnglish, VT_I4, S_OK, 8, kNoReal},
    {"a 64-bit by reference", Int(VT_I8, 6), true, kEnglish, VT_I4, S_OK, 6, kNoReal},
    {"currency by reference", Int(VT_CY, 35000), true, kEnglish, VT_I4, S_OK, 4, kNoReal},
    {"a decimal by reference", Dec(35, 1), true, kEnglish, VT_I4, S_OK, 4, kNoReal},
    {"true by reference", Int(VT_BOOL, VARIANT_TRUE), true, kEnglish, VT_BOOL, S_OK, VARIANT_TRUE, kNoReal},
    {"a word by reference", Text(OLESTR("abc")), true, kEnglish, VT_I4, DISP_E_TYPEMISMATCH, 0, kNoReal},
    {"too large by reference", Dbl(VT_R8, 1e10), true, kEnglish, VT_I4, DISP_E_OVERFLOW, 0, kNoReal},
};
// clang-format on

long long IntegerIn(const VARIANT& v) {
    // Picks the union member by the type the variant really has, not by the type the row asked
    // for, so that a result of the wrong type is not read through the wrong member. Each value is
    // widened to long long, which lets one column of the table serve all integer widths.
    switch (v.vt) {
        case VT_I1:
            return v.cVal;
        case VT_UI1:
            return v.bVal;
        case VT_I2:
            return v.iVal;
        case VT_UI2:
            return v.uiVal;
        case VT_I4:
            return v.lVal;
        case VT_UI4:
            // Widened from an unsigned member, so the value stays positive: VARIANT_TRUE converted
            // to VT_UI4 reads as 4294967295 here, while the same bits in a VT_I4 would read as -1.
            return v.ulVal;
        case VT_INT:
            return v.intVal;
        case VT_UINT:
            return v.uintVal;
        case VT_I8:
            return v.llVal;
        case VT_UI8:
            // The upper half of the unsigned range has no positive long long, so it comes out
            // negative. The row that converts a VT_I8 of -1 to VT_UI8 relies on this and expects
            // -1.
            return static_cast<long long>(v.ullVal);
        case VT_BOOL:
            // VARIANT_TRUE is -1, not 1, so a result of 1 would not match a row that expects true.
            return v.boolVal;
        case VT_CY:
            // The raw count of ten-thousandths, compared without a division: the text "1.23456" is
            // 12345.6 of them and is expected as 12346.
            return v.cyVal.int64;
        case VT_DECIMAL:
            // A DECIMAL keeps its sign apart from its magnitude, so the two are joined here: -3 is
            // stored as 3 with DECIMAL_NEG. The scale is left out, and so are the upper 32 bits of
            // the mantissa; the caller checks both on their own.
            return (v.decVal.sign == DECIMAL_NEG ? -1 : 1) * static_cast<long long>(v.decVal.Lo64);
        default:
            // No row expects this value, so a result of a type not listed above shows up as a
            // failed comparison instead of passing by chance.
            return std::numeric_limits<long long>::min();
    }
}

// The inherited fixture checks for leaks, which is why the tests below must clear each variant
// that owns a string, including after a conversion that failed.
class VariantChangeTypeTest : public LeakCheckedTest {};

// Runs each row through the same steps: build the value, pass it directly or by reference, convert
// it into a fresh variant, then compare the code and, on success, the type and the value. The
// checks are EXPECT and not ASSERT, so one wrong row neither hides the rows after it nor skips the
// clearing at the end of the loop.
TEST_F(VariantChangeTypeTest, ConvertsAsTheSystemDoes) {
    for (const Case& c : kCases) {
        // Puts the row's name into the message of a failure, since the line number is the same for
        // the whole table.
        SCOPED_TRACE(c.name);
        VARIANT value;
        // This variant is the one that owns the payload, such as the BSTR of a text. The source
        // built next merely borrows it, so this one has to outlive the conversion.
        testsupport::FillVariant(c.source, value);
        VARIANT source;
        VariantInit(&source);
        if (c.byReference) {
            // The flag is added to the row's own type, so a VT_I4 of 9 becomes VT_BYREF | VT_I4
            // with the address of the 9.
            source.vt = VT_BYREF | c.source.vt;
            // The address lies inside the filled variant or depends on it. A VT_DECIMAL overlays
            // the whole VARIANT, vt included, while other payloads start after the reserved words,
            // so the helper is asked for the place instead of taking one fixed member.
            source.byref = testsupport::PayloadOf(value);
        } else {
            // A bitwise copy: for a text both variants now hold the same BSTR. That is why the
            // source is not cleared at the end; clearing both would free the string twice.
            source = value;
        }
        VARIANT out;
        // The conversion clears its destination before it stores a result, so the destination
        // needs a valid type first. Stack garbage in vt could be taken for a string or an object
        // to release.
        VariantInit(&out);
        // The flags are 0, so a VT_DISPATCH source would have its default value read and Booleans
        // get no special text form. Source and destination are different variants here; converting
        // in place has its own test.
        const HRESULT hr = VariantChangeTypeEx(&out, &source, c.lcid, 0, c.target);
        // The code is printed in hexadecimal because an HRESULT such as 0x80020005 is hard to
        // recognize as a negative decimal.
        EXPECT_EQ(hr, c.result) << std::hex << "0x" << hr;
        // Both conditions are needed. A row that expects a failure leaves no result to look at,
        // and a success with another code than expected has already been reported above, so
        // comparing its value would add noise.
        if (SUCCEEDED(hr) && hr == c.result) {
            EXPECT_EQ(out.vt, c.target);
            if (c.target == VT_R8) {
                // Exact equality is enough, since the expected values in the table, 2.5 and 3.0,
                // have exact binary forms. A row such as 0.1 would need the very double that the
                // conversion yields.
                EXPECT_EQ(out.dblVal, c.real);
            } else if (c.target == VT_DECIMAL) {
                // Mantissa and scale are compared separately, which fixes the form as well as the
                // number: 1.50 must come back as 15 with scale 1, and 150 with scale 2 would fail
                // although it is equal.
                EXPECT_EQ(IntegerIn(out), c.integer);
                EXPECT_EQ(out.decVal.scale, static_cast<BYTE>(c.real));
                // The mantissa has 96 bits and IntegerIn reads the lower 64, so this rules out a
                // larger number whose low part happens to match.
                EXPECT_EQ(out.decVal.Hi32, 0u);
            } else {
                EXPECT_EQ(IntegerIn(out), c.integer);
            }
        }
        // Done after a failed conversion too: the variant was initialized above, so there is a
        // valid type to clear in both cases.
        VariantClear(&out);
        // Comes last because a by-reference source still points at this payload until the
        // conversion is over.
        VariantClear(&value);
    }
}

// A by-reference VARIANT leads to the one it points at.
TEST_F(VariantChangeTypeTest, AVariantByReferenceIsItsValue) {
    VARIANT text;
    // This variant owns the string, and the reference set up below owns nothing, so this one alone
    // is cleared at the end.
    testsupport::FillVariant(Text(OLESTR("3")), text);
    VARIANT reference;
    VariantInit(&reference);
    // VT_VARIANT is valid in a variant together with VT_BYREF. The conversion has to take two
    // steps here: follow the pointer to the inner variant, then convert the text found there.
    reference.vt = VT_BYREF | VT_VARIANT;
    reference.pvarVal = &text;
    VARIANT out;
    VariantInit(&out);
    // The text is a single digit, so the locale that this call picks by itself cannot change the
    // answer, unlike a text with a comma or a point.
    ASSERT_EQ(VariantChangeType(&out, &reference, 0, VT_I4), S_OK);
    EXPECT_EQ(out.vt, VT_I4);
    EXPECT_EQ(out.lVal, 3);
    // Converting into another variant must not change the source through the pointer: still a
    // BSTR, it can be cleared below in the normal way.
    EXPECT_EQ(text.vt, VT_BSTR) << "the value pointed at stays";
    VariantClear(&text);
}

// In place, the source's text goes and the number takes its place; a failure leaves it.
TEST_F(VariantChangeTypeTest, InPlaceReplacesTheSource) {
    VARIANT v;
    testsupport::FillVariant(Text(OLESTR("17")), v);
    // Source and destination are one variant, so the number has to be worked out before the string
    // is freed. An implementation that clears the destination first would read a freed string.
    ASSERT_EQ(VariantChangeType(&v, &v, 0, VT_I4), S_OK);
    // A VT_I4 owns nothing, so no clear follows. If the conversion dropped the string without
    // freeing it, the fixture's leak check would report it.
    EXPECT_EQ(v.vt, VT_I4);
    EXPECT_EQ(v.lVal, 17);

    VARIANT word;
    testsupport::FillVariant(Text(OLESTR("seventeen")), word);
    EXPECT_EQ(VariantChangeType(&word, &word, 0, VT_I4), DISP_E_TYPEMISMATCH);
    // The word must survive the failed conversion, because the variant still owns it and the clear
    // below frees it.
    EXPECT_EQ(word.vt, VT_BSTR);
    VariantClear(&word);
}

// An object converts by its default value (DISPID_VALUE); one without a
// default value does not convert.
TEST_F(VariantChangeTypeTest, AnObjectWithoutADefaultValueDoesNotConvert) {
    // The object lives on the stack and the variant below borrows it without AddRef. That variant
    // is therefore not cleared, since clearing would release a reference it does not own.
    oletest::CountingDispatch object;
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_DISPATCH;
    v.pdispVal = &object;
    VARIANT out;
    VariantInit(&out);
    EXPECT_EQ(VariantChangeType(&out, &v, 0, VT_I4), DISP_E_TYPEMISMATCH);
    // The failed conversion must leave the destination as it was, so the variant can be used again
    // for the second call.
    EXPECT_EQ(out.vt, VT_EMPTY);
    // With this flag the object's default value is not asked for. The answer is the same mismatch,
    // so both ways of refusing an object are covered.
    EXPECT_EQ(VariantChangeType(&out, &v, VARIANT_NOVALUEPROP, VT_I4), DISP_E_TYPEMISMATCH);
}

}  // namespace
