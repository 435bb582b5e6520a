// The tab strip as assistive tools see it (Microsoft Active Accessibility):
// a page tab list whose children, numbered from 1, are the tabs, each named
// after its presentation, the current one selected, each with its place on
// the screen and a default action that switches to it. The strip's window
// answers WM_GETOBJECT with it; a tool may hold it after the window goes,
// and every call then fails as for an object that is no longer there.
#pragma once

#include "platform/ole/ComObject.h"
#include "platform/ole/OleOwners.h"

#include <oleacc.h>

namespace hosts::builtin::window {

class TabStripWindow;

class TabStripAccessible final : public ComObject<IAccessible, IID_IAccessible> {
public:
    // With one reference, the strip's; strip outlives it or Detach()es it.
    explicit TabStripAccessible(TabStripWindow& strip) noexcept : strip_(&strip) {}
    // The strip goes: every call after this fails.
    void Detach() noexcept { strip_ = nullptr; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) override;

    // IDispatch: no type information, nothing by name; tools call the
    // interface's own members.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* pctinfo) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid,
                                            DISPID* rgDispId) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                                     VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override;

    // IAccessible.
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** ppdispParent) override;
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* pcountChildren) override;
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT varChild, IDispatch** ppdispChild) override;
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT varChild, BSTR* pszName) override;
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT varChild, BSTR* pszValue) override;
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT varChild, BSTR* pszDescription) override;
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT varChild, VARIANT* pvarRole) override;
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT varChild, VARIANT* pvarState) override;
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT varChild, BSTR* pszHelp) override;
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* pszHelpFile, VARIANT varChild, LONG* pidTopic) override;
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT varChild, BSTR* pszKeyboardShortcut) override;
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* pvarChild) override;
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* pvarChildren) override;
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT varChild, BSTR* pszDefaultAction) override;
    HRESULT STDMETHODCALLTYPE accSelect(LONG flagsSelect, VARIANT varChild) override;
    HRESULT STDMETHODCALLTYPE accLocation(LONG* pxLeft, LONG* pyTop, LONG* pcxWidth, LONG* pcyHeight,
                                          VARIANT varChild) override;
    HRESULT STDMETHODCALLTYPE accNavigate(LONG navDir, VARIANT varStart, VARIANT* pvarEndUpAt) override;
    HRESULT STDMETHODCALLTYPE accHitTest(LONG xLeft, LONG yTop, VARIANT* pvarChild) override;
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT varChild) override;
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT varChild, BSTR szName) override;
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT varChild, BSTR szValue) override;

private:
    ~TabStripAccessible() override = default;

    // What a child id names: the strip itself, tab index, or nothing.
    struct Target {
        HRESULT result;  // S_OK, E_INVALIDARG, or CO_E_OBJNOTCONNECTED once the strip went
        int tab;         // -1: the strip itself
    };
    Target TargetOf(const VARIANT& child) const noexcept;
    // A text that neither the strip nor its tabs have: none, and S_FALSE.
    HRESULT NoTextFor(const VARIANT& child, BSTR* out) const noexcept;

    TabStripWindow* strip_;
};

}  // namespace hosts::builtin::window
