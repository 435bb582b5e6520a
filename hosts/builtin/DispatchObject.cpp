#include "hosts/builtin/DispatchObject.h"

#include "hosts/builtin/Backend.h"
#include "platform/ole/OleOwners.h"
#include "platform/ole/TextConversion.h"
#include "rules/AsciiCase.h"
#include "rules/FailureCode.h"
#include "rules/MessageText.h"

#include <atomic>
#include <cstring>
#include <exception>
#include <new>
#include <utility>

namespace pphost {
namespace {

std::atomic<std::size_t> liveObjects{0};

std::function<void(bool)>& LifetimeObserver() {
    static std::function<void(bool)> observer;
    return observer;
}

Bstr AllocText(std::string_view utf8) {
    const OleString text = ToOleString(utf8);
    Bstr out(SysAllocStringLen(text.data(), static_cast<UINT>(text.size())));
    if (!out.Get()) throw std::bad_alloc();
    return out;
}

// "Kind.Member : what went wrong." with the full stop added when missing.
std::string Described(std::string_view kind, std::string_view member, const std::string& what) {
    std::string text;
    text.append(kind).append(".").append(member).append(" : ").append(what);
    return rules::WithFullStop(std::move(text));
}

// The value as type vt by VariantChangeType's rules, as a server's Invoke
// converts its arguments: S_OK, DISP_E_TYPEMISMATCH or DISP_E_OVERFLOW.
HRESULT ConvertedTo(const VARIANT& value, VARTYPE vt, Variant& converted) {
    // Some headers declare the source non-const; it is only read.
    const HRESULT hr = VariantChangeType(&converted.Get(), const_cast<VARIANT*>(&value), 0, vt);
    if (SUCCEEDED(hr)) return converted.Type() == vt ? S_OK : DISP_E_TYPEMISMATCH;
    return hr == DISP_E_OVERFLOW ? DISP_E_OVERFLOW : DISP_E_TYPEMISMATCH;
}

// Checks one argument against its rule and converts it to the rule's type:
// S_OK, DISP_E_TYPEMISMATCH (also for a required one left out) or DISP_E_OVERFLOW.
HRESULT Checked(const VARIANT& raw, const ArgRule& rule, Argument& arg) {
    const VARIANT& value = Dereferenced(raw);
    arg = Argument{};
    if (IsMissing(value)) {
        if (rule.kind == ArgKind::Value) {
            // Value arguments see a VT_EMPTY too; the member decides.
            arg.given = !rule.optional;
            arg.value = &value;
            return S_OK;
        }
        return rule.optional ? S_OK : DISP_E_TYPEMISMATCH;
    }
    arg.given = true;
    Variant converted;
    switch (rule.kind) {
        case ArgKind::Integer:
            if (const HRESULT hr = ConvertedTo(value, VT_I4, converted); hr != S_OK) return hr;
            arg.number = converted.Get().lVal;
            return S_OK;
        case ArgKind::Flag:
            if (const HRESULT hr = ConvertedTo(value, VT_BOOL, converted); hr != S_OK) return hr;
            arg.number = converted.Get().boolVal != VARIANT_FALSE ? -1 : 0;
            return S_OK;
        case ArgKind::Value:
            arg.value = &value;
            return S_OK;
    }
    return DISP_E_TYPEMISMATCH;
}

const Member* MemberWithId(const MemberTable& members, DISPID id) {
    const Member* found = nullptr;
    for (const Member& candidate : members)
        if (candidate.id == id) found = &candidate;
    return found;
}

// The parameter block itself, before any argument is looked at.
HRESULT CheckParams(const DISPPARAMS& params) {
    if (params.cArgs > 0 && !params.rgvarg) return E_POINTER;
    if (params.cNamedArgs > params.cArgs || (params.cNamedArgs > 0 && !params.rgdispidNamedArgs)) return E_INVALIDARG;
    return S_OK;
}

// A property put: the one value, named DISPID_PROPERTYPUT, of the member's put kind.
HRESULT ReadPut(const Member& member, const DISPPARAMS& params, std::vector<Argument>& args, UINT* puArgErr) {
    if (!(member.access & kPut)) return DISP_E_MEMBERNOTFOUND;
    if (params.cNamedArgs != 1 || params.rgdispidNamedArgs[0] != DISPID_PROPERTYPUT) return DISP_E_PARAMNOTFOUND;
    if (params.cArgs != 1) return DISP_E_BADPARAMCOUNT;
    Argument arg;
    if (const HRESULT hr = Checked(params.rgvarg[0], ArgRule{member.putKind, false}, arg); hr != S_OK) {
        if (puArgErr) *puArgErr = 0;
        return hr;
    }
    args.push_back(arg);
    return S_OK;
}

// A method call's arguments against the member's rules, first argument first;
// those left out at the end are empty.
HRESULT ReadMethodArguments(const Member& member, const DISPPARAMS& params, std::vector<Argument>& args,
                            UINT* puArgErr) {
    std::size_t required = 0;
    for (const ArgRule& rule : member.args)
        if (!rule.optional) ++required;
    if (params.cArgs < required || params.cArgs > member.args.size()) return DISP_E_BADPARAMCOUNT;
    for (UINT i = 0; i < member.args.size(); ++i) {
        if (i >= params.cArgs) {
            args.push_back(Argument{});
            continue;
        }
        const UINT slot = params.cArgs - 1 - i;  // rgvarg holds the arguments last first
        Argument arg;
        if (const HRESULT hr = Checked(params.rgvarg[slot], member.args[i], arg); hr != S_OK) {
            if (puArgErr) *puArgErr = slot;
            return hr;
        }
        args.push_back(arg);
    }
    return S_OK;
}

// The form the flags ask for among those the member answers, and its checked arguments.
HRESULT ReadCall(const Member& member, WORD flags, const DISPPARAMS& params, Form& form, std::vector<Argument>& args,
                 UINT* puArgErr) {
    if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
        form = Form::Put;
        return ReadPut(member, params, args, puArgErr);
    }
    if (params.cNamedArgs != 0) return DISP_E_NONAMEDARGS;
    if ((flags & DISPATCH_METHOD) && (member.access & kMethod)) {
        form = Form::Method;
        return ReadMethodArguments(member, params, args, puArgErr);
    }
    if ((flags & DISPATCH_PROPERTYGET) && (member.access & kGet)) {
        form = Form::Get;
        return params.cArgs == 0 ? S_OK : DISP_E_BADPARAMCOUNT;
    }
    return DISP_E_MEMBERNOTFOUND;
}

HRESULT Fail(EXCEPINFO* info, HRESULT code, const std::string& source, const std::string& description) {
    if (info) {
        Bstr sourceText = AllocText(source);
        Bstr descriptionText = AllocText(description);
        *info = EXCEPINFO{};
        info->scode = code;
        // The caller frees them, as with every EXCEPINFO.
        info->bstrSource = sourceText.Detach();
        info->bstrDescription = descriptionText.Detach();
    }
    return DISP_E_EXCEPTION;
}

}  // namespace

std::size_t LiveObjectCount() {
    return liveObjects.load();
}

void SetObjectLifetimeObserver(std::function<void(bool created)> observer) {
    LifetimeObserver() = std::move(observer);
}

DispatchObject::DispatchObject() {
    ++liveObjects;
    if (const auto& observer = LifetimeObserver()) observer(true);
}
DispatchObject::~DispatchObject() {
    --liveObjects;
    if (const auto& observer = LifetimeObserver()) observer(false);
}

HRESULT DispatchObject::GetTypeInfoCount(UINT* pctinfo) {
    if (!pctinfo) return E_POINTER;
    *pctinfo = 0;  // late binding only: there is no type library
    return S_OK;
}

HRESULT DispatchObject::GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) {
    if (!ppTInfo) return E_POINTER;
    *ppTInfo = nullptr;
    return DISP_E_BADINDEX;
}

HRESULT DispatchObject::GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID, DISPID* rgDispId) {
    if (const HRESULT available = Availability(); available != S_OK) return available;
    if (!IsEqualIID(riid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
    if (cNames == 0) return E_INVALIDARG;
    if (!rgszNames || !rgDispId) return E_POINTER;
    for (UINT i = 0; i < cNames; ++i) rgDispId[i] = DISPID_UNKNOWN;
    if (!rgszNames[0]) return DISP_E_UNKNOWNNAME;
    for (const Member& member : Members()) {
        if (rules::SameIgnoringAsciiCase(rgszNames[0], member.name)) {
            rgDispId[0] = member.id;
            // No member has named arguments.
            return cNames == 1 ? S_OK : DISP_E_UNKNOWNNAME;
        }
    }
    return DISP_E_UNKNOWNNAME;
}

HRESULT DispatchObject::Invoke(DISPID dispIdMember, REFIID riid, LCID, WORD wFlags, DISPPARAMS* pDispParams,
                               VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) {
    if (pVarResult) VariantInit(pVarResult);  // an out parameter: whatever it held is not ours
    if (const HRESULT available = Availability(); available != S_OK) return available;
    if (!IsEqualIID(riid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;

    const Member* member = MemberWithId(Members(), dispIdMember);
    if (!member) return DISP_E_MEMBERNOTFOUND;

    static const DISPPARAMS noParams{nullptr, nullptr, 0, 0};
    const DISPPARAMS& params = pDispParams ? *pDispParams : noParams;
    if (const HRESULT sound = CheckParams(params); sound != S_OK) return sound;

    Form form = Form::Get;
    std::vector<Argument> args;
    if (const HRESULT read = ReadCall(*member, wFlags, params, form, args, puArgErr); read != S_OK) return read;

    Variant result;
    try {
        Run(Call{*member, form, args}, result);
    } catch (const HostError& error) {
        return Report(error, *member, form, params, pExcepInfo, puArgErr);
    } catch (...) {
        return rules::CodeOfCurrentFailure(E_UNEXPECTED);
    }
    if (pVarResult) *pVarResult = result.Detach();
    return S_OK;
}

HRESULT DispatchObject::Report(const HostError& error, const Member& member, Form form, const DISPPARAMS& params,
                               EXCEPINFO* pExcepInfo, UINT* puArgErr) const {
    if (error.Description().empty()) {
        // A value the member looked into itself was of the wrong type, or out of range.
        if ((error.Code() == DISP_E_TYPEMISMATCH || error.Code() == DISP_E_OVERFLOW) && form == Form::Method) {
            for (UINT i = 0; i < params.cArgs && i < member.args.size(); ++i)
                if (member.args[i].kind == ArgKind::Value) {
                    if (puArgErr) *puArgErr = params.cArgs - 1 - i;
                    break;
                }
        }
        return error.Code();
    }
    try {
        return Fail(pExcepInfo, error.Code(), SourceName(), Described(KindName(), member.name, error.Description()));
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

void SetResult(Variant& result, std::int32_t number) {
    result = Variant::FromInt(number);
}

void SetResultBool(Variant& result, bool value) {
    result = Variant::FromBool(value);
}

void SetResultText(Variant& result, std::string_view utf8) {
    Bstr text = AllocText(utf8);
    result.Clear();
    result.Get().vt = VT_BSTR;
    result.Get().bstrVal = text.Detach();
}

void SetResultDispatch(Variant& result, IDispatch* object) {
    result = Variant::AttachDispatch(object);
}

const VARIANT& Dereferenced(const VARIANT& value) {
    const VARIANT* current = &value;
    for (int depth = 0; depth < 8 && current->vt == (VT_BYREF | VT_VARIANT) && current->pvarVal; ++depth)
        current = current->pvarVal;
    return *current;
}

std::optional<std::int32_t> IntegerOf(const VARIANT& raw) {
    Variant converted;
    if (ConvertedTo(Dereferenced(raw), VT_I4, converted) != S_OK) return std::nullopt;
    return converted.Get().lVal;
}

bool IsMissing(const VARIANT& raw) {
    const VARIANT& value = Dereferenced(raw);
    return value.vt == VT_EMPTY || (value.vt == VT_ERROR && value.scode == DISP_E_PARAMNOTFOUND);
}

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

}  // namespace pphost
