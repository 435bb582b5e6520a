// The dispatch-by-name machinery of the presentation host: a COM object that
// answers IDispatch from a table of members, checks the form and the
// arguments of every call before its own code sees them, and turns failures
// into Invoke's result and EXCEPINFO. It knows nothing of presentations.
#pragma once

#include "automation/Variant.h"
#include "platform/ole/ComObject.h"
#include "platform/ole/OleAutomation.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pphost {

class HostError;

// Objects of the host alive in this process, for leak checks.
std::size_t LiveObjectCount();

// Told after each object of the host comes to life (true) or goes (false), on
// the thread that made or released it: a server process stays open while any
// object lives. None by default; an empty function removes it.
void SetObjectLifetimeObserver(std::function<void(bool created)> observer);

// What one argument must be, converted as a server's Invoke converts its
// arguments, by VariantChangeType's rules (texts of numbers in the user's
// locale, numbers rounded half to even, by reference too): Integer to VT_I4,
// Flag to VT_BOOL. What does not convert is DISP_E_TYPEMISMATCH, what is out
// of range DISP_E_OVERFLOW, each with the argument's position. Value:
// anything; the member looks at it itself.
enum class ArgKind { Integer, Flag, Value };

struct ArgRule {
    ArgKind kind;
    bool optional = false;  // may be left out, or sent as VT_EMPTY or VT_ERROR DISP_E_PARAMNOTFOUND
};

// Which forms a member answers; a call in any other form is DISP_E_MEMBERNOTFOUND.
enum Access : unsigned {
    kGet = 1,     // property get, no arguments
    kPut = 2,     // property put, one value of putKind
    kMethod = 4,  // a call with the arguments in args
};

struct Member {
    std::string_view name;  // matched without regard to ASCII case
    DISPID id;
    unsigned access;
    std::vector<ArgRule> args;  // of the method form
    ArgKind putKind = ArgKind::Integer;
};

using MemberTable = std::vector<Member>;

// One checked argument: left out, or its value (VT_BYREF resolved).
struct Argument {
    bool given = false;
    std::int32_t number = 0;         // Integer and Flag kinds
    const VARIANT* value = nullptr;  // Value kind, when given
};

enum class Form { Get, Put, Method };

// A call that has passed the table's checks.
struct Call {
    const Member& member;
    Form form;
    std::span<const Argument> args;  // in the order written, first argument first
};

class DispatchObject : public ComObject<IDispatch, IID_IDispatch> {
public:
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* pctinfo) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid,
                                            DISPID* rgDispId) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                                     VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override;

protected:
    DispatchObject();
    ~DispatchObject() override;

    // The members of this kind of object; the table outlives every object.
    virtual const MemberTable& Members() const = 0;
    // Name of the object kind, the first half of "Slides.Range" in descriptions.
    virtual std::string_view KindName() const = 0;
    // The source written into EXCEPINFO: the host's name.
    virtual std::string SourceName() const = 0;
    // S_OK while the object can answer; otherwise the code every call gets
    // bare, before any lookup (a host that has gone).
    virtual HRESULT Availability() const { return S_OK; }
    // Runs a checked call; result starts VT_EMPTY and is handed to the caller
    // only when the call succeeds. May throw HostError; anything else
    // thrown is reported as E_UNEXPECTED.
    virtual void Run(const Call& call, Variant& result) = 0;
    // Told the code of the HostError that a call of Run ended with, before
    // the caller gets it.
    virtual void Failed(HRESULT) noexcept {}

private:
    // What a failing member's HostError becomes: its code bare, or a host
    // exception with its description in EXCEPINFO.
    HRESULT Report(const HostError& error, const Member& member, Form form, const DISPPARAMS& params,
                   EXCEPINFO* pExcepInfo, UINT* puArgErr) const;
};

// Helpers for Run: replace the result.
void SetResult(Variant& result, std::int32_t number);
void SetResultBool(Variant& result, bool value);
void SetResultText(Variant& result, std::string_view utf8);
// Takes over one reference.
void SetResultDispatch(Variant& result, IDispatch* object);

// Resolves VT_BYREF|VT_VARIANT chains, so a member sees the value itself.
const VARIANT& Dereferenced(const VARIANT& value);
// The value as a VT_I4 by VariantChangeType's rules, if it converts.
std::optional<std::int32_t> IntegerOf(const VARIANT& value);
// VT_EMPTY, VT_ERROR DISP_E_PARAMNOTFOUND: an argument left out.
bool IsMissing(const VARIANT& value);
// The integers a value holds, each converted to VT_I4 by VariantChangeType's
// rules: none when it is missing, the one value, or every element of a
// SAFEARRAY of numbers, texts, Booleans or VARIANTs (whose left-out entries
// are passed over), in storage order. A value or an element that does not
// convert throws HostError(DISP_E_TYPEMISMATCH), one out of range
// HostError(DISP_E_OVERFLOW), without a description.
std::vector<std::int32_t> IntegersOf(const VARIANT& value);

}  // namespace pphost
