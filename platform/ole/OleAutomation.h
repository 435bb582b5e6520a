// Everything of OLE Automation that the program uses, behind one header.
//
// On Windows this is the system's own COM (ole32, oleaut32, kernel32). Elsewhere
// it is a small layer of our own with the same names, types and behaviour, so
// that the program's code is the same on every system.
#pragma once

#ifdef _WIN32

// windows.h first: the OLE headers build on its declarations.
#include "platform/ole/WindowsApi.h"

#include <ole2.h>
#include <oleauto.h>

#else  // our own layer

#include <cstdarg>
#include <cstddef>
#include <cstdint>

// ---- Scalar types -----------------------------------------------------------

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using USHORT = std::uint16_t;
using SHORT = std::int16_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;
using INT = int;
using UINT = unsigned int;
using BOOL = int;
using FLOAT = float;
using DOUBLE = double;
using CHAR = char;
using LPSTR = char*;
using LPCSTR = const char*;
using LPVOID = void*;
using LPCVOID = const void*;
using PVOID = void*;

using HRESULT = std::int32_t;
using SCODE = std::int32_t;
using LCID = DWORD;
using LANGID = WORD;
using DISPID = LONG;
using MEMBERID = DISPID;
using VARTYPE = std::uint16_t;
using VARIANT_BOOL = std::int16_t;
using DATE = double;

// UTF-16 text, as on Windows. wchar_t is 32 bits here, so OLECHAR is char16_t
// and OLESTR("...") makes a UTF-16 literal.
using WCHAR = char16_t;
using OLECHAR = char16_t;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;
using LPWSTR = WCHAR*;
using LPCWSTR = const WCHAR*;
using BSTR = OLECHAR*;
// Pastes the u prefix onto the token, so it takes a string literal and not a variable.
#define OLESTR(str) u##str

#define STDMETHODCALLTYPE
#define STDAPI extern "C" HRESULT
#define WINAPI

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// ---- Result codes -----------------------------------------------------------

#define SUCCEEDED(hr) (static_cast<HRESULT>(hr) >= 0)
// The top bit marks failure, which makes the signed value negative. S_FALSE is 1 and so counts as
// success.
#define FAILED(hr) (static_cast<HRESULT>(hr) < 0)
#define HRESULT_CODE(hr) ((hr)&0xFFFF)
#define SCODE_CODE(sc) ((sc)&0xFFFF)
// The mask also removes the sign bits that the shift brings down: 0x80020009 gives 2,
// FACILITY_DISPATCH.
#define HRESULT_FACILITY(hr) (((hr) >> 16) & 0x1FFF)
#define FACILITY_WIN32 7
#define FACILITY_DISPATCH 2
#define FACILITY_ITF 4

// A Win32 error code seen as an HRESULT.
constexpr HRESULT HRESULT_FROM_WIN32(DWORD x) {
    return static_cast<HRESULT>(x) <= 0
               ? static_cast<HRESULT>(x)
               : static_cast<HRESULT>((x & 0x0000FFFFu) | (FACILITY_WIN32 << 16) | 0x80000000u);
}

#define OLE_HR(x) static_cast<HRESULT>(static_cast<std::uint32_t>(x))
constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_UNEXPECTED = OLE_HR(0x8000FFFF);
constexpr HRESULT E_NOTIMPL = OLE_HR(0x80004001);
constexpr HRESULT E_NOINTERFACE = OLE_HR(0x80004002);
constexpr HRESULT E_POINTER = OLE_HR(0x80004003);
constexpr HRESULT E_FAIL = OLE_HR(0x80004005);
constexpr HRESULT E_ACCESSDENIED = OLE_HR(0x80070005);
constexpr HRESULT E_OUTOFMEMORY = OLE_HR(0x8007000E);
constexpr HRESULT E_INVALIDARG = OLE_HR(0x80070057);
constexpr HRESULT CO_E_NOTINITIALIZED = OLE_HR(0x800401F0);
constexpr HRESULT CO_E_CLASSSTRING = OLE_HR(0x800401F3);
constexpr HRESULT REGDB_E_CLASSNOTREG = OLE_HR(0x80040154);
constexpr HRESULT CLASS_E_NOAGGREGATION = OLE_HR(0x80040110);
constexpr HRESULT DISP_E_UNKNOWNINTERFACE = OLE_HR(0x80020001);
constexpr HRESULT DISP_E_MEMBERNOTFOUND = OLE_HR(0x80020003);
constexpr HRESULT DISP_E_PARAMNOTFOUND = OLE_HR(0x80020004);
constexpr HRESULT DISP_E_TYPEMISMATCH = OLE_HR(0x80020005);
constexpr HRESULT DISP_E_UNKNOWNNAME = OLE_HR(0x80020006);
constexpr HRESULT DISP_E_NONAMEDARGS = OLE_HR(0x80020007);
constexpr HRESULT DISP_E_BADVARTYPE = OLE_HR(0x80020008);
constexpr HRESULT DISP_E_EXCEPTION = OLE_HR(0x80020009);
constexpr HRESULT DISP_E_OVERFLOW = OLE_HR(0x8002000A);
constexpr HRESULT DISP_E_BADINDEX = OLE_HR(0x8002000B);
constexpr HRESULT DISP_E_ARRAYISLOCKED = OLE_HR(0x8002000D);
constexpr HRESULT DISP_E_BADPARAMCOUNT = OLE_HR(0x8002000E);
constexpr HRESULT DISP_E_PARAMNOTOPTIONAL = OLE_HR(0x8002000F);
constexpr HRESULT RPC_E_CALL_REJECTED = OLE_HR(0x80010001);
constexpr HRESULT RPC_E_CALL_CANCELED = OLE_HR(0x80010002);
constexpr HRESULT RPC_E_DISCONNECTED = OLE_HR(0x80010108);
constexpr HRESULT RPC_E_SERVERCALL_RETRYLATER = OLE_HR(0x8001010A);
constexpr HRESULT RPC_E_CHANGED_MODE = OLE_HR(0x80010106);
constexpr DWORD RPC_S_SERVER_UNAVAILABLE = 1722;  // a Win32 code; as an HRESULT, 0x800706BA
constexpr DWORD RPC_S_CALL_FAILED = 1726;         // as an HRESULT, 0x800706BE
constexpr DWORD RPC_S_CALL_FAILED_DNE = 1727;     // as an HRESULT, 0x800706BF
#undef OLE_HR

// ---- GUIDs ------------------------------------------------------------------

struct GUID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
};
using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;
using LPCLSID = CLSID*;

// Compares field by field; the IID and CLSID forms and both operators below all end here.
inline bool IsEqualGUID(REFGUID a, REFGUID b) {
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i]) return false;
    return true;
}
inline bool IsEqualIID(REFIID a, REFIID b) {
    return IsEqualGUID(a, b);
}
inline bool IsEqualCLSID(REFCLSID a, REFCLSID b) {
    return IsEqualGUID(a, b);
}
inline bool operator==(REFGUID a, REFGUID b) {
    return IsEqualGUID(a, b);
}
inline bool operator!=(REFGUID a, REFGUID b) {
    return !IsEqualGUID(a, b);
}

// Objects with static storage, which is what lets ComObject take one as a reference template
// argument.
extern const IID IID_NULL;
extern const IID IID_IUnknown;
extern const IID IID_IDispatch;
extern const IID IID_ITypeInfo;

// ---- Interfaces -------------------------------------------------------------

struct IUnknown {
    // On success the pointer handed out carries a reference that the caller must release.
    virtual HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) = 0;
    virtual ULONG STDMETHODCALLTYPE AddRef() = 0;
    // The object may be gone when this returns, so the pointer must not be used again unless the
    // caller holds another reference.
    virtual ULONG STDMETHODCALLTYPE Release() = 0;

protected:
    // Not virtual, so it adds nothing to the three methods of the interface.
    ~IUnknown() = default;  // objects go by Release, never by delete through an interface
};
using LPUNKNOWN = IUnknown*;

struct ITypeInfo;  // never used by the program; IDispatch::GetTypeInfo names it
// Declared ahead because Invoke takes pointers to them before their definitions.
struct tagVARIANT;
struct tagDISPPARAMS;
struct tagEXCEPINFO;

struct IDispatch : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* pctinfo) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) = 0;
    // The first name is the member's; any further ones are names of its arguments. The ids come
    // back in the same order.
    virtual HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid,
                                                    DISPID* rgDispId) = 0;
    // Arguments arrive in pDispParams, last one first. pVarResult may be null when the caller
    // wants no result, and pExcepInfo is filled when the answer is DISP_E_EXCEPTION.
    virtual HRESULT STDMETHODCALLTYPE Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags,
                                             tagDISPPARAMS* pDispParams, tagVARIANT* pVarResult,
                                             tagEXCEPINFO* pExcepInfo, UINT* puArgErr) = 0;

protected:
    ~IDispatch() = default;
};
using LPDISPATCH = IDispatch*;

// ---- VARIANT, SAFEARRAY, DISPPARAMS, EXCEPINFO -----------------------------

enum VARENUM : VARTYPE {
    // Zero, so a VARIANT with all its bytes zero is a valid empty one.
    VT_EMPTY = 0,
    // An explicit Null value, distinct from VT_EMPTY, which means nothing was assigned.
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_CY = 6,
    VT_DATE = 7,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_VARIANT = 12,
    VT_UNKNOWN = 13,
    VT_DECIMAL = 14,
    VT_I1 = 16,
    VT_UI1 = 17,
    VT_UI2 = 18,
    VT_UI4 = 19,
    VT_I8 = 20,
    VT_UI8 = 21,
    VT_INT = 22,
    VT_UINT = 23,
    // This and VT_BYREF are flags added to an element type: an array of variants is 0x2000 | 12 =
    // 0x200C, and masking that with VT_TYPEMASK gives 12 back.
    VT_ARRAY = 0x2000,
    VT_BYREF = 0x4000,
    VT_TYPEMASK = 0x0FFF,
};

// VariantChangeType's flags.
constexpr USHORT VARIANT_NOVALUEPROP = 0x01;  // an object's default value is not asked for
constexpr USHORT VARIANT_ALPHABOOL = 0x02;

// All sixteen bits set, so a bitwise not turns it into VARIANT_FALSE. It is not equal to TRUE,
// which is 1: compare with VARIANT_FALSE or assign these constants, and do not mix the two kinds.
constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

struct tagSAFEARRAYBOUND {
    ULONG cElements;
    // The lowest valid index, which may be other than 0. The highest is lLbound + cElements - 1:
    // from 1 with 5 elements, 5; with no elements it is one below the lower bound.
    LONG lLbound;
};
using SAFEARRAYBOUND = tagSAFEARRAYBOUND;

// The FADF bits of fFeatures record what the elements are, and so how they must be released when
// the array is destroyed.
constexpr USHORT FADF_BSTR = 0x0100;
constexpr USHORT FADF_UNKNOWN = 0x0200;
constexpr USHORT FADF_DISPATCH = 0x0400;
constexpr USHORT FADF_VARIANT = 0x0800;
constexpr USHORT FADF_HAVEIID = 0x0040;
constexpr USHORT FADF_HAVEVARTYPE = 0x0080;

struct tagSAFEARRAY {
    USHORT cDims;
    USHORT fFeatures;
    ULONG cbElements;
    // Counts nested locks; while it is not zero the array cannot be destroyed, and
    // DISP_E_ARRAYISLOCKED is the answer.
    ULONG cLocks;
    PVOID pvData;
    // cDims of them; the layer allocates room for all. Here they stand in the
    // order given to SafeArrayCreate, where Windows keeps them reversed: read
    // bounds with SafeArrayGetLBound/GetUBound, never from this member.
    SAFEARRAYBOUND rgsabound[1];
};
using SAFEARRAY = tagSAFEARRAY;
using LPSAFEARRAY = SAFEARRAY*;

// Currency: a 64-bit integer of ten-thousandths.
union tagCY {
    struct {
        ULONG Lo;
        LONG Hi;
    };
    LONGLONG int64;
};
using CY = tagCY;

// A decimal number: a 96-bit magnitude (Hi32 over Lo64), a sign (0x80
// negative) and a scale of 0 to 28 decimal places. It fills a VARIANT whole,
// its first two bytes being the VARIANT's type.
struct tagDEC {
    USHORT wReserved;
    BYTE scale;
    BYTE sign;
    ULONG Hi32;
    ULONGLONG Lo64;
};
using DECIMAL = tagDEC;
constexpr BYTE DECIMAL_NEG = 0x80;

// The layout of the system's VARIANT: the type and three reserved words, then
// the value, 16 bytes in all; a DECIMAL takes all of them.
struct tagVARIANT {
    union {
        struct {
            VARTYPE vt;
            WORD wReserved1;
            WORD wReserved2;
            WORD wReserved3;
            union {
                LONGLONG llVal;
                LONG lVal;
                BYTE bVal;
                SHORT iVal;
                FLOAT fltVal;
                DOUBLE dblVal;
                VARIANT_BOOL boolVal;
                SCODE scode;
                CY cyVal;
                DATE date;
                BSTR bstrVal;
                IUnknown* punkVal;
                IDispatch* pdispVal;
                SAFEARRAY* parray;
                CHAR cVal;
                USHORT uiVal;
                ULONG ulVal;
                ULONGLONG ullVal;
                INT intVal;
                UINT uintVal;
                BYTE* pbVal;
                SHORT* piVal;
                LONG* plVal;
                LONGLONG* pllVal;
                FLOAT* pfltVal;
                DOUBLE* pdblVal;
                VARIANT_BOOL* pboolVal;
                SCODE* pscode;
                CY* pcyVal;
                DATE* pdate;
                BSTR* pbstrVal;
                IUnknown** ppunkVal;
                IDispatch** ppdispVal;
                SAFEARRAY** pparray;
                tagVARIANT* pvarVal;
                PVOID byref;
                CHAR* pcVal;
                USHORT* puiVal;
                ULONG* pulVal;
                ULONGLONG* pullVal;
                INT* pintVal;
                UINT* puintVal;
                DECIMAL* pdecVal;
            };
        };
        DECIMAL decVal;
    };
};
static_assert(sizeof(tagVARIANT) == 16 && sizeof(tagDEC) == 16, "the system's sizes");
using VARIANT = tagVARIANT;
using VARIANTARG = tagVARIANT;
using LPVARIANT = VARIANT*;

#define V_VT(X) ((X)->vt)
#define V_ISBYREF(X) (V_VT(X) & VT_BYREF)
#define V_ISARRAY(X) (V_VT(X) & VT_ARRAY)
#define V_I2(X) ((X)->iVal)
#define V_I4(X) ((X)->lVal)
#define V_BOOL(X) ((X)->boolVal)
#define V_BSTR(X) ((X)->bstrVal)
#define V_UNKNOWN(X) ((X)->punkVal)
#define V_DISPATCH(X) ((X)->pdispVal)
#define V_ARRAY(X) ((X)->parray)
#define V_VARIANTREF(X) ((X)->pvarVal)
#define V_BYREF(X) ((X)->byref)
#define V_ERROR(X) ((X)->scode)

struct tagDISPPARAMS {
    // In reverse order: for a call with a, b, c, rgvarg[0] is c and rgvarg[2] is a. Named
    // arguments come first in the array, matching rgdispidNamedArgs index by index.
    VARIANTARG* rgvarg;
    DISPID* rgdispidNamedArgs;
    UINT cArgs;
    // Included in cArgs, not added to it.
    UINT cNamedArgs;
};
using DISPPARAMS = tagDISPPARAMS;

struct tagEXCEPINFO {
    // An error is given either here or in scode, with the other left zero.
    WORD wCode;
    WORD wReserved;
    // The three strings pass to whoever called Invoke, who frees them with SysFreeString.
    BSTR bstrSource;
    BSTR bstrDescription;
    BSTR bstrHelpFile;
    DWORD dwHelpContext;
    PVOID pvReserved;
    // When not null, the caller runs it before reading the other fields, which the object has put
    // off filling.
    HRESULT (*pfnDeferredFillIn)(tagEXCEPINFO*);
    SCODE scode;
};
using EXCEPINFO = tagEXCEPINFO;

constexpr DISPID DISPID_UNKNOWN = -1;
constexpr DISPID DISPID_VALUE = 0;
// The id of the one named argument that carries the new value in a property assignment.
constexpr DISPID DISPID_PROPERTYPUT = -3;

// Separate bits, because a caller may not know which kind of member it names: a method call or
// property read can go out as 0x1 | 0x2 = 0x3.
constexpr WORD DISPATCH_METHOD = 0x1;
constexpr WORD DISPATCH_PROPERTYGET = 0x2;
constexpr WORD DISPATCH_PROPERTYPUT = 0x4;
// Assigns an object reference itself, where DISPATCH_PROPERTYPUT assigns a value.
constexpr WORD DISPATCH_PROPERTYPUTREF = 0x8;

// ---- Functions --------------------------------------------------------------

extern "C" {

// BSTR: UTF-16, with its length in bytes in the four bytes before the text and
// a terminating zero after it.
BSTR SysAllocString(const OLECHAR* psz);
BSTR SysAllocStringLen(const OLECHAR* strIn, UINT ui);
UINT SysStringLen(BSTR pbstr);
UINT SysStringByteLen(BSTR bstr);
void SysFreeString(BSTR bstrString);

void VariantInit(VARIANTARG* pvarg);
HRESULT VariantClear(VARIANTARG* pvarg);
HRESULT VariantCopy(VARIANTARG* pvargDest, const VARIANTARG* pvargSrc);
// The value of pvarSrc (by reference or not) as type vt, into pvargDest,
// by the system's rules of coercion: numbers rounded half to even where an
// integer is wanted, DISP_E_OVERFLOW out of the type's range,
// DISP_E_TYPEMISMATCH where the value has no such meaning, texts read as
// numbers in the locale (VariantChangeType: the user's). Its targets here
// are the numeric types, VT_BOOL, VT_CY and VT_DECIMAL, and the source's own
// type; others are DISP_E_TYPEMISMATCH (the system has them, the program
// never asks for them).
HRESULT VariantChangeType(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, USHORT wFlags, VARTYPE vt);
HRESULT VariantChangeTypeEx(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, LCID lcid, USHORT wFlags, VARTYPE vt);

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, SAFEARRAYBOUND* rgsabound);
HRESULT SafeArrayDestroy(SAFEARRAY* psa);
// Stores a copy. For BSTR and interface elements pv is the pointer itself, not the address of a
// variable holding it.
HRESULT SafeArrayPutElement(SAFEARRAY* psa, LONG* rgIndices, void* pv);
// Here pv is the address of a variable for each element type; a string or interface received is
// the caller's to free or release.
HRESULT SafeArrayGetElement(SAFEARRAY* psa, LONG* rgIndices, void* pv);
// nDim counts from 1, not 0.
HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT nDim, LONG* plLbound);
HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT nDim, LONG* plUbound);
UINT SafeArrayGetDim(SAFEARRAY* psa);
HRESULT SafeArrayGetVartype(SAFEARRAY* psa, VARTYPE* pvt);
HRESULT SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** ppsaOut);
HRESULT SafeArrayLock(SAFEARRAY* psa);
HRESULT SafeArrayUnlock(SAFEARRAY* psa);
// Locks the array as well as giving its data, so each success needs one SafeArrayUnaccessData
// before the array can be destroyed.
HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** ppvData);
HRESULT SafeArrayUnaccessData(SAFEARRAY* psa);

// Counted per thread: each success, S_FALSE included, needs its own CoUninitialize, and
// CoCreateInstance refuses while the count is zero.
HRESULT CoInitialize(LPVOID pvReserved);
void CoUninitialize();
HRESULT CLSIDFromProgID(LPCOLESTR lpszProgID, LPCLSID lpclsid);
HRESULT CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext, REFIID riid, LPVOID* ppv);

LCID GetThreadLocale();
DWORD FormatMessageA(DWORD dwFlags, LPCVOID lpSource, DWORD dwMessageId, DWORD dwLanguageId, LPSTR lpBuffer,
                     DWORD nSize, va_list* Arguments);

// Narrow text is UTF-8 here, where Windows has its ANSI code page; CP_ACP
// and CP_UTF8 both mean UTF-8. Invalid input is replaced by U+FFFD.
int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte, LPWSTR lpWideCharStr,
                        int cchWideChar);
// On Windows the last two parameters must be null with CP_UTF8, so code meant for every system
// passes null.
int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar, LPSTR lpMultiByteStr,
                        int cbMultiByte, LPCSTR lpDefaultChar, BOOL* lpUsedDefaultChar);

}  // extern "C"

constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
constexpr DWORD CLSCTX_INPROC_HANDLER = 0x2;
constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
constexpr DWORD CLSCTX_REMOTE_SERVER = 0x10;
// Works out as 0x17. CoCreateInstance accepts a class when its contexts share at least one bit
// with the caller's, so this matches any class registered with one of these four.
constexpr DWORD CLSCTX_ALL = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;

constexpr DWORD FORMAT_MESSAGE_ALLOCATE_BUFFER = 0x00000100;
constexpr DWORD FORMAT_MESSAGE_IGNORE_INSERTS = 0x00000200;
constexpr DWORD FORMAT_MESSAGE_FROM_STRING = 0x00000400;
constexpr DWORD FORMAT_MESSAGE_FROM_HMODULE = 0x00000800;
constexpr DWORD FORMAT_MESSAGE_FROM_SYSTEM = 0x00001000;
constexpr DWORD FORMAT_MESSAGE_ARGUMENT_ARRAY = 0x00002000;

constexpr UINT CP_ACP = 0;
constexpr UINT CP_UTF8 = 65001;

constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;
constexpr LCID LOCALE_INVARIANT = 0x007F;

#endif  // _WIN32
