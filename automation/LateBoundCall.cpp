#include "automation/LateBoundCall.h"

#include "automation/OleErrors.h"
#include "platform/ole/OleOwners.h"
#include "platform/ole/TextConversion.h"

#include <exception>
#include <memory>
#include <string>

VARIANT Arg::ToSlot() const noexcept {
    VARIANT slot{};  // VT_EMPTY, as VariantInit leaves it, without the call
    switch (kind_) {
        case Kind::Int:
            V_VT(&slot) = VT_I4;
            V_I4(&slot) = int_;
            break;
        case Kind::Bool:
            V_VT(&slot) = VT_BOOL;
            V_BOOL(&slot) = bool_ ? VARIANT_TRUE : VARIANT_FALSE;
            break;
        case Kind::Variant:
            slot = variant_->Get();
            break;
    }
    return slot;
}

namespace {

// The failure a host described in the EXCEPINFO it filled (the strings stay
// with their owner, whatever way the call ends).
EOleException FailureOf(UniqueExcepInfo& filled) {
    EXCEPINFO& info = *filled.AddressOf();
    if (info.pfnDeferredFillIn) {
        auto fill = info.pfnDeferredFillIn;
        info.pfnDeferredFillIn = nullptr;
        fill(&info);
    }
    std::string message = rules::TrimMessageEnd(BstrToNarrow(info.bstrDescription));
    if (message.empty()) message = OleSysMessage(info.scode);
    return EOleException(std::move(message), info.scode, BstrToNarrow(info.bstrSource), BstrToNarrow(info.bstrHelpFile),
                         info.dwHelpContext);
}

IDispatch* TargetDispatch(const Variant& target) {
    const VARIANT& value = target.Get();
    switch (V_VT(&value)) {
        case VT_DISPATCH:
            // A null reference cannot be called; it fails like a reference
            // that is not an automation object.
            if (!V_DISPATCH(&value)) throw EOleError("Variant does not reference an automation object");
            return V_DISPATCH(&value);
        case VT_UNKNOWN:
            throw EOleError("Variant does not reference an automation object");
        default:
            throw EVariantInvalidOpError();
    }
}

constexpr std::size_t kInlineSlots = 4;

WORD FlagsFor(CallForm form, std::size_t argCount, bool resultTaken) {
    switch (form) {
        case CallForm::Put:
            return DISPATCH_PROPERTYPUT;
        case CallForm::Get:
            return argCount == 0 ? WORD(DISPATCH_METHOD | DISPATCH_PROPERTYGET) : WORD(DISPATCH_METHOD);
        case CallForm::Call:
            break;
    }
    // A call that takes a result with no arguments is a get.
    return resultTaken && argCount == 0 ? WORD(DISPATCH_METHOD | DISPATCH_PROPERTYGET) : WORD(DISPATCH_METHOD);
}

void Invoke(const Variant& target, std::string_view member, CallForm form, std::span<const Arg> args,
            Variant* received) {
    IDispatch* dispatch = TargetDispatch(target);

    OleName name(member);
    LPOLESTR names[1] = {name.Data()};
    DISPID dispId = DISPID_UNKNOWN;
    HRESULT hr = dispatch->GetIDsOfNames(IID_NULL, names, 1, GetThreadLocale(), &dispId);
    if (hr == DISP_E_UNKNOWNNAME)
        throw EOleError("Method '" + std::string(member) + "' not supported by automation object");
    OleCheck(hr);

    // A put assigns its one value; without exactly one the host would be
    // handed a named argument that is not there.
    if (form == CallForm::Put && args.size() != 1) RaiseOleSysError(DISP_E_BADPARAMCOUNT);

    // The slots are shallow: a Variant argument keeps its owner, so they are
    // never cleared here.
    // Calls take a few arguments at most, so the slots are on the stack; more
    // go to the heap.
    VARIANT inlineSlots[kInlineSlots];
    std::unique_ptr<VARIANT[]> heapSlots;
    VARIANT* slots = inlineSlots;
    if (args.size() > kInlineSlots) {
        heapSlots = std::make_unique<VARIANT[]>(args.size());
        slots = heapSlots.get();
    }
    for (std::size_t i = 0; i < args.size(); ++i) slots[args.size() - 1 - i] = args[i].ToSlot();

    DISPID putId = DISPID_PROPERTYPUT;
    DISPPARAMS params{};
    params.rgvarg = args.empty() ? nullptr : slots;
    params.cArgs = static_cast<UINT>(args.size());
    if (form == CallForm::Put) {
        params.rgdispidNamedArgs = &putId;
        params.cNamedArgs = 1;
    }

    UniqueExcepInfo excepInfo;
    // received is fresh, VT_EMPTY: nothing to clear before it is filled.
    hr = dispatch->Invoke(dispId, IID_NULL, 0, FlagsFor(form, args.size(), received != nullptr), &params,
                          received ? &received->Get() : nullptr, excepInfo.AddressOf(), nullptr);
    if (hr == DISP_E_EXCEPTION) throw FailureOf(excepInfo);
    // A success code other than S_OK fails too: the call did not do what was asked.
    if (hr != S_OK) RaiseOleSysError(hr);
}

}  // namespace

void LateBoundCall(const Variant& target, std::string_view member, CallForm form, std::span<const Arg> args,
                   Variant* result) {
    // The destination may be the target or an argument, so it is only
    // touched once the call is over: given the result, or emptied when the
    // call or the copy fails.
    struct EmptiedOnFailure {
        Variant* result;
        int exceptions = std::uncaught_exceptions();
        ~EmptiedOnFailure() {
            if (result && std::uncaught_exceptions() > exceptions) result->Clear();
        }
    } emptiedOnFailure{result};
    Variant received;
    Invoke(target, member, form, args, result ? &received : nullptr);
    // VariantCopy releases what the destination held once the copy is
    // made, so a failed copy leaves it as it was (and is emptied above).
    if (result) OleCheck(VariantCopy(&result->Get(), &received.Get()));
}

Variant Get(const Variant& target, std::string_view member) {
    Variant result;
    LateBoundCall(target, member, CallForm::Get, {}, &result);
    return result;
}

void Call(const Variant& target, std::string_view member, std::initializer_list<Arg> args) {
    LateBoundCall(target, member, CallForm::Call, std::span<const Arg>(args.begin(), args.size()), nullptr);
}

Variant CallFor(const Variant& target, std::string_view member, std::initializer_list<Arg> args) {
    Variant result;
    LateBoundCall(target, member, CallForm::Call, std::span<const Arg>(args.begin(), args.size()), &result);
    return result;
}

void Put(const Variant& target, std::string_view member, Arg value) {
    LateBoundCall(target, member, CallForm::Put, std::span<const Arg>(&value, 1), nullptr);
}
