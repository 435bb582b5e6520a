// The dispatch-by-name machinery of the presentation host: a COM object that
// answers IDispatch from a table of members, checks the form and the
// arguments of every call before its own code sees them, and turns failures
// into Invoke's result and EXCEPINFO. It knows nothing of presentations.
#pragma once

#include "automation/Variant.h"
#include "hosts/builtin/MemberTable.h"
#include "platform/ole/ComObject.h"
#include "platform/ole/OleAutomation.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace hosts {

class HostError;

}  // namespace hosts

namespace hosts::builtin {

// Objects of the host alive in this process, for leak checks.
std::size_t LiveObjectCount();

// Told after each object of the host comes to life (true) or goes (false), on
// the thread that made or released it: a server process stays open while any
// object lives. None by default; an empty function removes it.
void SetObjectLifetimeObserver(std::function<void(bool created)> observer);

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

}  // namespace hosts::builtin
