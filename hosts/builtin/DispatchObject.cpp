/*
 * Answers IDispatch calls from a table of members that the derived class supplies. GetIDsOfNames
 * turns a name into the id that Invoke later looks up; Invoke has the parameters checked and read
 * against the member's rules, then lets Run build the result in a local Variant. A HostError goes
 * to Failed and then to Report, which picks a bare code or DISP_E_EXCEPTION with a filled
 * EXCEPINFO. Construction and destruction keep a process-wide count of live objects and tell one
 * shared observer.
 */
#include "hosts/builtin/DispatchObject.h"

#include "hosts/Backend.h"
#include "hosts/builtin/CallArguments.h"
#include "platform/ole/FailureCode.h"
#include "platform/ole/OleOwners.h"
#include "platform/ole/TextConversion.h"
#include "rules/AsciiCase.h"
#include "rules/MessageText.h"

#include <atomic>
#include <exception>
#include <new>
#include <utility>

namespace hosts::builtin {
namespace {

std::atomic<std::size_t> liveObjects{0};

// A function-local static is built on first use, so it is ready even for an object made during
// static initialization elsewhere.
std::function<void(bool)>& LifetimeObserver() {
    static std::function<void(bool)> observer;
    return observer;
}

Bstr AllocText(std::string_view utf8) {
    const OleString text = ToOleString(utf8);
    // The length is passed explicitly, so embedded nulls survive and empty text still gives a
    // non-null BSTR; null therefore means that memory ran out.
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

// Null when no entry has the id; should two entries share one, the later wins.
const Member* MemberWithId(const MemberTable& members, DISPID id) {
    const Member* found = nullptr;
    for (const Member& candidate : members)
        if (candidate.id == id) found = &candidate;
    return found;
}

HRESULT Fail(EXCEPINFO* info, HRESULT code, const std::string& source, const std::string& description) {
    if (info) {
        // Both texts are allocated before anything is written, so a bad_alloc here leaves the
        // caller's EXCEPINFO untouched.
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
    // Counted down before the observer is told, so one that reads LiveObjectCount as the last
    // object goes sees 0.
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
    // With a member name and one argument name, the first id is filled in, the second stays
    // DISPID_UNKNOWN and the call returns DISP_E_UNKNOWNNAME.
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

    // A null pDispParams counts as a call without arguments.
    static const DISPPARAMS noParams{nullptr, nullptr, 0, 0};
    const DISPPARAMS& params = pDispParams ? *pDispParams : noParams;
    if (const HRESULT sound = CheckParams(params); sound != S_OK) return sound;

    Form form = Form::Get;
    std::vector<Argument> args;
    // A call refused here never reaches Run, so Failed is not told and pExcepInfo stays as it was.
    if (const HRESULT read = ReadCall(*member, wFlags, params, form, args, puArgErr); read != S_OK) return read;

    Variant result;
    try {
        Run(Call{*member, form, args}, result);
    } catch (const HostError& error) {
        Failed(error.Code());
        return Report(error, *member, form, params, pExcepInfo, puArgErr);
    } catch (...) {
        // Invoke's caller is COM: no exception crosses to it.
        return platform::ole::CodeOfCurrentFailure(E_UNEXPECTED);
    }
    // Reached only when Run did not throw; after a failure the caller's VARIANT keeps the VT_EMPTY
    // set at the top.
    if (pVarResult) *pVarResult = result.Detach();
    return S_OK;
}

HRESULT DispatchObject::Report(const HostError& error, const Member& member, Form form, const DISPPARAMS& params,
                               EXCEPINFO* pExcepInfo, UINT* puArgErr) const {
    if (error.Description().empty()) {
        // A value the member looked into itself was of the wrong type, or out of range.
        if ((error.Code() == DISP_E_TYPEMISMATCH || error.Code() == DISP_E_OVERFLOW) && form == Form::Method) {
            // Blames the first Value argument that was passed. The position counts from the end
            // because rgvarg is reversed: with two arguments and the first a Value, i is 0 and the
            // position is 1.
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
        // Still inside Invoke: only the description's memory can fail here.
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
    // Allocated before the old result is cleared, so a failed allocation leaves that result
    // intact; Detach then hands the BSTR to the VARIANT.
    Bstr text = AllocText(utf8);
    result.Clear();
    result.Get().vt = VT_BSTR;
    result.Get().bstrVal = text.Detach();
}

void SetResultDispatch(Variant& result, IDispatch* object) {
    result = Variant::AttachDispatch(object);
}

}  // namespace hosts::builtin
