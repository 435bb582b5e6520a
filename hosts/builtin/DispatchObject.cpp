/*
 * Answers late-bound calls for the host's objects from a table of members that each derived class
 * supplies. A caller turns a name into an id with GetIDsOfNames, then passes the id to Invoke,
 * which checks availability, finds the member, and turns the raw parameters into checked arguments
 * before the derived Run sees them. Run leaves its value in a local result or throws; a HostError
 * goes through Report, and other exceptions become a plain failure code. The remaining functions
 * fill results and read VARIANTs for members that take a raw value. A live-object count and one
 * lifetime observer are shared by all the objects.
 */
#include "hosts/builtin/DispatchObject.h"

#include "automation/TextConversion.h"
#include "hosts/builtin/Backend.h"
#include "platform/ole/OleOwners.h"
#include "rules/AsciiCase.h"
#include "rules/FailureCode.h"
#include "rules/MessageText.h"

#include <atomic>
#include <exception>
#include <new>
#include <utility>

namespace pphost {
namespace {

// Atomic, so the count stays right when objects are made and released on different threads.
std::atomic<std::size_t> liveObjects{0};

// Built on first use, so an object constructed during static initialisation still finds a valid,
// empty observer.
std::function<void(bool)>& LifetimeObserver() {
    static std::function<void(bool)> observer;
    return observer;
}

Bstr AllocText(std::string_view utf8) {
    // The length is passed explicitly, so an embedded null does not cut the text short. A null
    // BSTR means the allocation failed and becomes bad_alloc.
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

// Checks one argument against its rule; nullopt is a type mismatch.
std::optional<Argument> Checked(const VARIANT& raw, const ArgRule& rule) {
    const VARIANT& value = Dereferenced(raw);
    Argument arg;
    if (IsMissing(value)) {
        if (rule.kind == ArgKind::Value) {
            // Value arguments see a VT_EMPTY too; the member decides.
            arg.given = !rule.optional;
            // This points into the caller's VARIANT rather than copying it, so the Argument must
            // not outlive the Invoke call.
            arg.value = &value;
            return arg;
        }
        // A required Integer or Flag that is empty counts as a type mismatch; an optional one
        // comes back as a default Argument.
        if (!rule.optional) return std::nullopt;
        return arg;
    }
    arg.given = true;
    switch (rule.kind) {
        case ArgKind::Integer:
            if (auto n = IntegerOf(value)) {
                arg.number = *n;
                return arg;
            }
            return std::nullopt;
        case ArgKind::Flag:
            // IntegerOf refuses VT_BOOL, so it is handled first. Either way a flag ends up as -1
            // or 0: an integer 5 becomes -1, the number behind VARIANT_TRUE.
            if (value.vt == VT_BOOL) {
                arg.number = value.boolVal != 0 ? -1 : 0;
                return arg;
            }
            if (auto n = IntegerOf(value)) {
                arg.number = *n != 0 ? -1 : 0;
                return arg;
            }
            return std::nullopt;
        case ArgKind::Value:
            arg.value = &value;
            return arg;
    }
    return std::nullopt;
}

const Member* MemberWithId(const MemberTable& members, DISPID id) {
    const Member* found = nullptr;
    // The loop runs to the end of the table, so if two entries shared an id the later one would be
    // found.
    for (const Member& candidate : members)
        if (candidate.id == id) found = &candidate;
    return found;
}

// The parameter block itself, before any argument is looked at.
HRESULT CheckParams(const DISPPARAMS& params) {
    if (params.cArgs > 0 && !params.rgvarg) return E_POINTER;
    // ReadPut relies on this: once it sees exactly one named argument, the name array is not null
    // and there is at least one value to read.
    if (params.cNamedArgs > params.cArgs || (params.cNamedArgs > 0 && !params.rgdispidNamedArgs)) return E_INVALIDARG;
    return S_OK;
}

// A property put: the one value, named DISPID_PROPERTYPUT, of the member's put kind.
HRESULT ReadPut(const Member& member, const DISPPARAMS& params, std::vector<Argument>& args, UINT* puArgErr) {
    if (!(member.access & kPut)) return DISP_E_MEMBERNOTFOUND;
    if (params.cNamedArgs != 1 || params.rgdispidNamedArgs[0] != DISPID_PROPERTYPUT) return DISP_E_PARAMNOTFOUND;
    if (params.cArgs != 1) return DISP_E_BADPARAMCOUNT;
    // The rule is not optional, so putting an empty value to an Integer or Flag property is a type
    // mismatch, while a Value property receives it and decides for itself.
    const auto arg = Checked(params.rgvarg[0], ArgRule{member.putKind, false});
    if (!arg) {
        if (puArgErr) *puArgErr = 0;
        return DISP_E_TYPEMISMATCH;
    }
    args.push_back(*arg);
    return S_OK;
}

// A method call's arguments against the member's rules, first argument first;
// those left out at the end are empty.
HRESULT ReadMethodArguments(const Member& member, const DISPPARAMS& params, std::vector<Argument>& args,
                            UINT* puArgErr) {
    std::size_t required = 0;
    for (const ArgRule& rule : member.args)
        if (!rule.optional) ++required;
    // With two parameters of which one is optional, one or two arguments pass, and zero or three
    // are refused before any value is looked at.
    if (params.cArgs < required || params.cArgs > member.args.size()) return DISP_E_BADPARAMCOUNT;
    for (UINT i = 0; i < member.args.size(); ++i) {
        // Padding keeps args as long as member.args, so a member can index its parameters by
        // position without checking how many were sent.
        if (i >= params.cArgs) {
            args.push_back(Argument{});
            continue;
        }
        // With three arguments, parameter 0 is read from slot 2 and parameter 2 from slot 0. A
        // mismatch reports the slot, since puArgErr is an index into rgvarg.
        const UINT slot = params.cArgs - 1 - i;  // rgvarg holds the arguments last first
        const auto arg = Checked(params.rgvarg[slot], member.args[i]);
        if (!arg) {
            if (puArgErr) *puArgErr = slot;
            return DISP_E_TYPEMISMATCH;
        }
        args.push_back(*arg);
    }
    return S_OK;
}

// The form the flags ask for among those the member answers, and its checked arguments.
HRESULT ReadCall(const Member& member, WORD flags, const DISPPARAMS& params, Form& form, std::vector<Argument>& args,
                 UINT* puArgErr) {
    // A put bit wins over any other flag, and a put by reference is treated as a plain put. This
    // must come before the named-argument test below, because a put carries one named argument.
    if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
        form = Form::Put;
        return ReadPut(member, params, args, puArgErr);
    }
    if (params.cNamedArgs != 0) return DISP_E_NONAMEDARGS;
    // Callers may set the method and get bits together when they cannot tell which is meant. The
    // method form is tried first; a member without it falls through to the get.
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
        // Both strings are allocated before the caller's structure is touched, so a failed
        // allocation leaves it as it was.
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
    // The count changes before the observer is told, here and in the destructor, so an observer
    // that reads LiveObjectCount sees the new number.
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
    // Every id is set first, so a failure leaves no stale ids. With several names, the first still
    // gets its id although the call as a whole fails.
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
    // VariantInit does not free anything, and it runs before the first check so that a failing
    // call still leaves an empty result.
    if (pVarResult) VariantInit(pVarResult);  // an out parameter: whatever it held is not ours
    if (const HRESULT available = Availability(); available != S_OK) return available;
    if (!IsEqualIID(riid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;

    const Member* member = MemberWithId(Members(), dispIdMember);
    if (!member) return DISP_E_MEMBERNOTFOUND;

    static const DISPPARAMS noParams{nullptr, nullptr, 0, 0};
    // A null parameter block is treated as a call without arguments.
    const DISPPARAMS& params = pDispParams ? *pDispParams : noParams;
    if (const HRESULT sound = CheckParams(params); sound != S_OK) return sound;

    Form form = Form::Get;
    std::vector<Argument> args;
    if (const HRESULT read = ReadCall(*member, wFlags, params, form, args, puArgErr); read != S_OK) return read;

    // Run writes here rather than to the caller's VARIANT, so a member that throws halfway leaves
    // the caller with an empty result.
    Variant result;
    try {
        Run(Call{*member, form, args}, result);
    } catch (const HostError& error) {
        return Report(error, *member, form, params, pExcepInfo, puArgErr);
    } catch (...) {
        // No C++ exception may cross a COM call, so whatever else was thrown is turned into an
        // HRESULT here.
        return rules::CodeOfCurrentFailure(E_UNEXPECTED);
    }
    if (pVarResult) *pVarResult = result.Detach();
    return S_OK;
}

HRESULT DispatchObject::Report(const HostError& error, const Member& member, Form form, const DISPPARAMS& params,
                               EXCEPINFO* pExcepInfo, UINT* puArgErr) const {
    if (error.Description().empty()) {
        // A value the member looked into itself was of the wrong type.
        if (error.Code() == DISP_E_TYPEMISMATCH && form == Form::Method) {
            // The first Value parameter is the one blamed. If it is the second of two arguments, i
            // is 1 and the index reported is 0.
            for (UINT i = 0; i < params.cArgs && i < member.args.size(); ++i)
                if (member.args[i].kind == ArgKind::Value) {
                    if (puArgErr) *puArgErr = params.cArgs - 1 - i;
                    break;
                }
        }
        return error.Code();
    }
    // Building the texts can itself run out of memory, and that must not escape Invoke either.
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
    // Allocated before the old result is cleared, so a failure leaves the result unchanged.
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
    // The depth limit ends a chain of references that leads back to itself. After eight steps the
    // value may still be a reference, which IntegerOf then refuses.
    for (int depth = 0; depth < 8 && current->vt == (VT_BYREF | VT_VARIANT) && current->pvarVal; ++depth)
        current = current->pvarVal;
    return *current;
}

std::optional<std::int32_t> IntegerOf(const VARIANT& raw) {
    const VARIANT& value = Dereferenced(raw);
    // Only signed 16-bit and 32-bit integers, direct or by reference, are accepted. Booleans,
    // doubles and numeric strings are not converted.
    switch (value.vt) {
        case VT_I2:
            return value.iVal;
        case VT_I4:
            return value.lVal;
        case VT_BYREF | VT_I2:
            if (value.piVal) return *value.piVal;
            return std::nullopt;
        case VT_BYREF | VT_I4:
            if (value.plVal) return *value.plVal;
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

bool IsMissing(const VARIANT& raw) {
    const VARIANT& value = Dereferenced(raw);
    // Automation callers pass VT_ERROR with DISP_E_PARAMNOTFOUND for an optional argument left out
    // in the middle. VT_NULL does not count as missing.
    return value.vt == VT_EMPTY || (value.vt == VT_ERROR && value.scode == DISP_E_PARAMNOTFOUND);
}

namespace {

[[noreturn]] void TypeMismatch() {
    // The empty description makes Report return the bare code and, for a method, look up which
    // argument to blame.
    throw HostError(DISP_E_TYPEMISMATCH, "");
}

// Held open while it is read; let go on every way out.
class ArrayData {
public:
    explicit ArrayData(SAFEARRAY* array) {
        // The array is handed to access_ only after the lock succeeded, so a failed lock is not
        // undone.
        if (FAILED(SafeArrayAccessData(array, &data_))) TypeMismatch();
        access_.Reset(array);
    }

    template <class T>
    const T& At(std::size_t i) const {
        // The index is unchecked, and T must match the element size that ArrayIntegers has already
        // compared with cbElements.
        return static_cast<const T*>(data_)[i];
    }

private:
    ArrayAccess access_;
    void* data_ = nullptr;
};

std::vector<std::int32_t> ArrayIntegers(const VARIANT& value) {
    SAFEARRAY* array = (value.vt & VT_BYREF) ? (value.pparray ? *value.pparray : nullptr) : value.parray;
    const VARTYPE element = value.vt & VT_TYPEMASK;
    // The tag must agree with the array itself, or its elements would be
    // read with the wrong size.
    const ULONG size = element == VT_VARIANT ? sizeof(VARIANT) : element == VT_I4 ? sizeof(LONG) : sizeof(SHORT);
    if (!array || (element != VT_VARIANT && element != VT_I4 && element != VT_I2) || array->cbElements != size)
        TypeMismatch();
    // All dimensions are flattened in storage order: bounds of 2 and 3 give 6 elements, and a zero
    // bound or no dimensions gives none. Lower bounds play no part.
    std::size_t count = array->cDims > 0 ? 1 : 0;
    for (USHORT d = 0; d < array->cDims; ++d) count *= array->rgsabound[d].cElements;

    std::vector<std::int32_t> numbers;
    const ArrayData data(array);
    bool typeMismatch = false;
    for (std::size_t i = 0; i < count; ++i) {
        if (element == VT_I4) {
            numbers.push_back(data.At<LONG>(i));
        } else if (element == VT_I2) {
            numbers.push_back(data.At<SHORT>(i));
        } else {
            const VARIANT& item = data.At<VARIANT>(i);
            // Empty items are skipped, so the result can be shorter than the array: 3, empty, 5
            // gives 3 and 5.
            if (IsMissing(item)) continue;
            if (auto number = IntegerOf(item))
                numbers.push_back(*number);
            else
                typeMismatch = true;
        }
    }
    // One unreadable item fails the whole array; no partial list is returned.
    if (typeMismatch) TypeMismatch();
    return numbers;
}

}  // namespace

std::vector<std::int32_t> IntegersOf(const VARIANT& raw) {
    const VARIANT& value = Dereferenced(raw);
    // A missing value gives an empty list and a single integer a list of one, so callers handle
    // one shape. Anything that is neither of these nor a typed array throws the type mismatch.
    if (IsMissing(value)) return {};
    if (auto number = IntegerOf(value)) return {*number};
    if ((value.vt & VT_ARRAY) && (value.vt & VT_TYPEMASK) != 0) return ArrayIntegers(value);
    TypeMismatch();
}

}  // namespace pphost
