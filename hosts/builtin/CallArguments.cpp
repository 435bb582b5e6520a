#include "hosts/builtin/CallArguments.h"

#include "automation/Variant.h"
#include "hosts/builtin/ArgumentValue.h"

#include <cstddef>

namespace hosts::builtin {
namespace {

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

}  // namespace

HRESULT CheckParams(const DISPPARAMS& params) {
    if (params.cArgs > 0 && !params.rgvarg) return E_POINTER;
    if (params.cNamedArgs > params.cArgs || (params.cNamedArgs > 0 && !params.rgdispidNamedArgs)) return E_INVALIDARG;
    return S_OK;
}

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

}  // namespace hosts::builtin
