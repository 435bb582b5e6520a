/*
 * Answers late-bound IDispatch calls from the table of members that the concrete object supplies.
 * GetIDsOfNames turns a name into an id from Members(), and Invoke looks that id up again, checks
 * access, argument count and argument kinds, and hands Run a Call with the arguments in written
 * order. Run leaves its answer in a Variant or throws HostError, which Invoke turns into a plain
 * HRESULT or a filled EXCEPINFO. Both calls ask Availability() first and stop on anything but
 * S_OK. Construction and destruction keep a shared count of live objects and tell one observer.
 */
#include "DispatchObject.h"

#include "Backend.h"
#include "Bstr.h"
#include "TextConversion.h"

#include <atomic>
#include <exception>
#include <new>
#include <utility>

namespace pphost {
namespace {

std::atomic<std::size_t> liveObjects{0};

// Built on first use, so an object made during static initialization already finds it ready.
std::function<void(bool)>& LifetimeObserver() {
    static std::function<void(bool)> observer;
    return observer;
}

char16_t LowerAscii(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

bool SameName(const OLECHAR* text, std::string_view name) {
    std::size_t i = 0;
    for (; i < name.size(); ++i) {
        // Stops at the terminator before comparing, so a shorter text is never read past its end.
        // For the name "Add", "add" matches, while "Adds" fails the last test because text[3] is
        // not zero.
        if (text[i] == 0) return false;
        if (LowerAscii(text[i]) != LowerAscii(static_cast<char16_t>(static_cast<unsigned char>(name[i])))) return false;
    }
    return text[i] == 0;
}

Bstr AllocText(std::string_view utf8) {
    const OleString text = ToOleString(utf8);
    Bstr out(SysAllocStringLen(text.data(), static_cast<UINT>(text.size())));
    // A failed allocation becomes bad_alloc, which Invoke answers as E_OUTOFMEMORY.
    if (!out.Get()) throw std::bad_alloc();
    return out;
}

// "Kind.Member : what went wrong." with the full stop added when missing.
std::string Described(std::string_view kind, std::string_view member, const std::string& what) {
    std::string text;
    text.append(kind).append(".").append(member).append(" : ").append(what);
    // The text holds at least the "." and " : " added above, so back() has a character to read.
    if (text.back() != '.') text.push_back('.');
    return text;
}

// Checks one argument against its rule; nullopt is a type mismatch.
std::optional<Argument> Checked(const VARIANT& raw, const ArgRule& rule) {
    const VARIANT& value = Dereferenced(raw);
    Argument arg;
    if (IsMissing(value)) {
        if (rule.kind == ArgKind::Value) {
            // Value arguments see a VT_EMPTY too; the member decides.
            arg.given = !rule.optional;
            // Points into the caller's VARIANT, so it holds only as long as the DISPPARAMS of the
            // current Invoke.
            arg.value = &value;
            return arg;
        }
        // An omitted optional Integer or Flag comes back as a default Argument, just like the
        // trailing ones that Invoke fills in itself.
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
            if (value.vt == VT_BOOL) {
                // Flags are normalized to -1 and 0, the values of VARIANT_TRUE and VARIANT_FALSE;
                // an integer 5 also reaches the member as -1.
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

// Allocates both texts before touching *info, so running out of memory leaves it as it was. The
// answer is DISP_E_EXCEPTION even without an EXCEPINFO; the real code travels only in scode.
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
    // Runs in the base constructor: the count already includes this object, but its derived part
    // does not exist yet.
    if (const auto& observer = LifetimeObserver()) observer(true);
}
DispatchObject::~DispatchObject() {
    --liveObjects;
    // The count is lowered first, so an observer that reads LiveObjectCount() as 0 here knows that
    // the last object is going.
    if (const auto& observer = LifetimeObserver()) observer(false);
}

HRESULT DispatchObject::QueryInterface(REFIID riid, void** ppvObject) {
    if (!ppvObject) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch)) {
        *ppvObject = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    *ppvObject = nullptr;
    return E_NOINTERFACE;
}

ULONG DispatchObject::AddRef() {
    return ++references_;
}

ULONG DispatchObject::Release() {
    // Kept in a local, because references_ may not be read once the object has deleted itself.
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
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
    // Set before the lookup, so that a name that is not found leaves DISPID_UNKNOWN in every slot.
    for (UINT i = 0; i < cNames; ++i) rgDispId[i] = DISPID_UNKNOWN;
    if (!rgszNames[0]) return DISP_E_UNKNOWNNAME;
    for (const Member& member : Members()) {
        if (SameName(rgszNames[0], member.name)) {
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

    const Member* member = nullptr;
    for (const Member& candidate : Members())
        if (candidate.id == dispIdMember) member = &candidate;
    if (!member) return DISP_E_MEMBERNOTFOUND;

    // A null DISPPARAMS counts as a call without arguments.
    static const DISPPARAMS noParams{nullptr, nullptr, 0, 0};
    const DISPPARAMS& params = pDispParams ? *pDispParams : noParams;
    if (params.cArgs > 0 && !params.rgvarg) return E_POINTER;
    if (params.cNamedArgs > params.cArgs || (params.cNamedArgs > 0 && !params.rgdispidNamedArgs)) return E_INVALIDARG;

    const auto argError = [&](UINT index) {
        if (puArgErr) *puArgErr = index;
    };

    Form form;
    std::vector<Argument> args;
    if (wFlags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
        if (!(member->access & kPut)) return DISP_E_MEMBERNOTFOUND;
        // A put carries its new value as the single argument, named DISPID_PROPERTYPUT;
        // PROPERTYPUTREF takes the same path.
        if (params.cNamedArgs != 1 || params.rgdispidNamedArgs[0] != DISPID_PROPERTYPUT) return DISP_E_PARAMNOTFOUND;
        if (params.cArgs != 1) return DISP_E_BADPARAMCOUNT;
        form = Form::Put;
        const auto arg = Checked(params.rgvarg[0], ArgRule{member->putKind, false});
        if (!arg) {
            argError(0);
            return DISP_E_TYPEMISMATCH;
        }
        args.push_back(*arg);
    } else {
        if (params.cNamedArgs != 0) return DISP_E_NONAMEDARGS;
        // Automation clients may set METHOD and PROPERTYGET together when the syntax does not tell
        // them apart. The member's access decides, and method wins if it allows both.
        if ((wFlags & DISPATCH_METHOD) && (member->access & kMethod)) {
            form = Form::Method;
        } else if ((wFlags & DISPATCH_PROPERTYGET) && (member->access & kGet)) {
            form = Form::Get;
        } else {
            return DISP_E_MEMBERNOTFOUND;
        }
        if (form == Form::Get) {
            if (params.cArgs != 0) return DISP_E_BADPARAMCOUNT;
        } else {
            std::size_t required = 0;
            for (const ArgRule& rule : member->args)
                if (!rule.optional) ++required;
            // With two required rules and one optional, 2 or 3 arguments pass, and 1 or 4 are
            // refused.
            if (params.cArgs < required || params.cArgs > member->args.size()) return DISP_E_BADPARAMCOUNT;
            for (UINT i = 0; i < member->args.size(); ++i) {
                if (i >= params.cArgs) {
                    // Keeps one entry per rule for a method, so Run can index args by position
                    // whatever the caller left out.
                    args.push_back(Argument{});
                    continue;
                }
                // With three arguments, i = 0 reads rgvarg[2] and i = 2 reads rgvarg[0]. Errors
                // report this slot, not i, since puArgErr is an index into rgvarg.
                const UINT slot = params.cArgs - 1 - i;  // rgvarg holds the arguments last first
                const auto arg = Checked(params.rgvarg[slot], member->args[i]);
                if (!arg) {
                    argError(slot);
                    return DISP_E_TYPEMISMATCH;
                }
                args.push_back(*arg);
            }
        }
    }

    // Filled apart from pVarResult, which therefore stays empty when Run fails.
    Variant result;
    try {
        Run(Call{*member, form, args}, result);
    } catch (const HostError& error) {
        // An error without a description goes back as its bare code; one with a description
        // becomes DISP_E_EXCEPTION.
        if (error.Description().empty()) {
            // A value the member looked into itself was of the wrong type.
            if (error.Code() == DISP_E_TYPEMISMATCH && form == Form::Method) {
                // The error does not say which argument was wrong, so the first Value argument
                // passed is named. With two arguments and the Value rule second, i = 1 gives slot
                // 0.
                for (UINT i = 0; i < params.cArgs && i < member->args.size(); ++i)
                    if (member->args[i].kind == ArgKind::Value) {
                        argError(params.cArgs - 1 - i);
                        break;
                    }
            }
            return error.Code();
        }
        // Building the texts allocates, and the catch clauses below do not cover an exception
        // thrown inside this one, so it needs its own try to stay within the COM call.
        try {
            return Fail(pExcepInfo, error.Code(), SourceName(),
                        Described(KindName(), member->name, error.Description()));
        } catch (...) {
            return E_OUTOFMEMORY;
        }
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        // No C++ exception may cross the COM boundary, so whatever else Run throws ends here.
        return E_UNEXPECTED;
    }
    // Ownership of any string or object in the result passes to the caller.
    if (pVarResult) *pVarResult = result.Detach();
    return S_OK;
}

void SetResult(Variant& result, std::int32_t number) {
    result = Variant::FromInt(number);
}

void SetResultBool(Variant& result, bool value) {
    result = Variant::FromBool(value);
}

void SetResultText(Variant& result, std::string_view utf8) {
    // Allocated before the old result is cleared, so a failure leaves that result whole.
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
    // The limit of 8 steps ends the walk even if a VARIANT refers to itself. A longer chain stays
    // a VT_BYREF | VT_VARIANT, which IntegerOf refuses.
    for (int depth = 0; depth < 8 && current->vt == (VT_BYREF | VT_VARIANT) && current->pvarVal; ++depth)
        current = current->pvarVal;
    return *current;
}

// Takes 16-bit and 32-bit signed integers, direct or by reference, and converts nothing else: a
// double, a string or a VT_BOOL gives nullopt. Checked therefore tests for VT_BOOL before it comes
// here.
std::optional<std::int32_t> IntegerOf(const VARIANT& raw) {
    const VARIANT& value = Dereferenced(raw);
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

// Automation marks a skipped optional argument as VT_ERROR with DISP_E_PARAMNOTFOUND. A VT_ERROR
// with another code counts as given.
bool IsMissing(const VARIANT& raw) {
    const VARIANT& value = Dereferenced(raw);
    return value.vt == VT_EMPTY || (value.vt == VT_ERROR && value.scode == DISP_E_PARAMNOTFOUND);
}

}  // namespace pphost
