/*
 * Answers accessibility calls about the tab strip by reading the live strip_ at each call and
 * keeping no copy of its tabs. A call about a child first passes its id through TargetOf, which
 * gives a tab index, -1 for the strip itself, or the failure to return; results go back through
 * TextOut, NumberOut and Nothing. ChildIdOf turns an index into an id again. Choosing a tab goes
 * to the window's Choose, the same way a click takes. Once Detach has cleared strip_, TargetOf and
 * the methods that do without it report CO_E_OBJNOTCONNECTED, so strip_ must be checked before it
 * is used.
 */
#include "hosts/builtin/window/win32/TabStripAccessible.h"

#include "hosts/builtin/window/win32/TabStripWindow.h"
#include "platform/ole/TextConversion.h"
#include "platform/vcl/win32/WindowText.h"

#include <string>

namespace hosts::builtin::window {
namespace {

// What a tab's default action is called: a tab switches to its presentation.
constexpr wchar_t kSwitch[] = L"Переключить";

// The caller frees the string. An empty text still yields an allocated BSTR of length 0, so a null
// result here means that memory ran out.
HRESULT TextOut(const std::wstring& text, BSTR* out) {
    if (!out) return E_POINTER;
    *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT NumberOut(LONG number, VARIANT* out) {
    if (!out) return E_POINTER;
    out->vt = VT_I4;
    out->lVal = number;
    return S_OK;
}

// Success without a value: S_FALSE with an empty VARIANT, which callers tell apart from a failure
// code.
HRESULT Nothing(VARIANT* out) {
    if (!out) return E_POINTER;
    out->vt = VT_EMPTY;
    return S_FALSE;
}

// The reverse of TargetOf: tab 0 becomes id 1, tab 2 becomes id 3, and -1 becomes CHILDID_SELF,
// which is 0.
LONG ChildIdOf(int tab) {
    return tab < 0 ? CHILDID_SELF : tab + 1;
}

}  // namespace

HRESULT TabStripAccessible::QueryInterface(REFIID riid, void** ppvObject) {
    // IAccessible is an IDispatch: asked as one, it answers as itself.
    if (ppvObject && IsEqualIID(riid, IID_IDispatch)) {
        *ppvObject = static_cast<IDispatch*>(this);
        // The pointer handed out carries a reference of its own, which the caller releases.
        AddRef();
        return S_OK;
    }
    return ComObject::QueryInterface(riid, ppvObject);
}

// The connection is checked first, since Count() needs a live strip. With three tabs, id 0 gives
// the strip (-1), id 3 gives tab 2, and id 4 gives E_INVALIDARG. With no tabs only CHILDID_SELF is
// accepted.
TabStripAccessible::Target TabStripAccessible::TargetOf(const VARIANT& child) const noexcept {
    if (!strip_) return {CO_E_OBJNOTCONNECTED, -1};
    if (child.vt != VT_I4) return {E_INVALIDARG, -1};
    if (child.lVal == CHILDID_SELF) return {S_OK, -1};
    if (child.lVal < 1 || child.lVal > strip_->Strip().Count()) return {E_INVALIDARG, -1};
    return {S_OK, static_cast<int>(child.lVal) - 1};
}

HRESULT TabStripAccessible::NoTextFor(const VARIANT& child, BSTR* out) const noexcept {
    if (!out) return E_POINTER;
    *out = nullptr;
    const Target target = TargetOf(child);
    // A wrong id or a strip that is gone still fails; S_FALSE is kept for a valid element that has
    // no such text.
    return FAILED(target.result) ? target.result : S_FALSE;
}

HRESULT TabStripAccessible::GetTypeInfoCount(UINT* pctinfo) {
    if (!pctinfo) return E_POINTER;
    *pctinfo = 0;
    return S_OK;
}

HRESULT TabStripAccessible::GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) {
    if (ppTInfo) *ppTInfo = nullptr;
    return E_NOTIMPL;
}

HRESULT TabStripAccessible::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) {
    return E_NOTIMPL;
}

HRESULT TabStripAccessible::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) {
    return E_NOTIMPL;
}

HRESULT TabStripAccessible::get_accParent(IDispatch** ppdispParent) {
    if (!ppdispParent) return E_POINTER;
    *ppdispParent = nullptr;
    if (!strip_) return CO_E_OBJNOTCONNECTED;
    // The strip's window, as the system describes it.
    return CreateStdAccessibleObject(strip_->Handle(), OBJID_WINDOW, IID_IDispatch,
                                     reinterpret_cast<void**>(ppdispParent));
}

HRESULT TabStripAccessible::get_accChildCount(LONG* pcountChildren) {
    if (!pcountChildren) return E_POINTER;
    if (!strip_) return CO_E_OBJNOTCONNECTED;
    *pcountChildren = strip_->Strip().Count();
    return S_OK;
}

HRESULT TabStripAccessible::get_accChild(VARIANT varChild, IDispatch** ppdispChild) {
    if (!ppdispChild) return E_POINTER;
    *ppdispChild = nullptr;
    const Target target = TargetOf(varChild);
    if (FAILED(target.result)) return target.result;
    // The tabs are simple elements, reached through this object by their ids.
    return target.tab < 0 ? E_INVALIDARG : S_FALSE;
}

HRESULT TabStripAccessible::get_accName(VARIANT varChild, BSTR* pszName) {
    if (!pszName) return E_POINTER;
    *pszName = nullptr;
    const Target target = TargetOf(varChild);
    if (FAILED(target.result)) return target.result;
    // The strip's own name is its window's text, which TabStripWindow::Changed keeps equal to the
    // current tab's name.
    if (target.tab < 0) return TextOut(WindowText(strip_->Handle()), pszName);
    return TextOut(ToOleString(strip_->Strip().Name(target.tab)), pszName);
}

HRESULT TabStripAccessible::get_accValue(VARIANT varChild, BSTR* pszValue) {
    return NoTextFor(varChild, pszValue);
}

HRESULT TabStripAccessible::get_accDescription(VARIANT varChild, BSTR* pszDescription) {
    return NoTextFor(varChild, pszDescription);
}

HRESULT TabStripAccessible::get_accRole(VARIANT varChild, VARIANT* pvarRole) {
    if (!pvarRole) return E_POINTER;
    // Emptied before the id is checked, so a failing call leaves the caller a VARIANT it can
    // clear.
    pvarRole->vt = VT_EMPTY;
    const Target target = TargetOf(varChild);
    if (FAILED(target.result)) return target.result;
    return NumberOut(target.tab < 0 ? ROLE_SYSTEM_PAGETABLIST : ROLE_SYSTEM_PAGETAB, pvarRole);
}

HRESULT TabStripAccessible::get_accState(VARIANT varChild, VARIANT* pvarState) {
    if (!pvarState) return E_POINTER;
    pvarState->vt = VT_EMPTY;
    const Target target = TargetOf(varChild);
    if (FAILED(target.result)) return target.result;
    const HWND window = strip_->Handle();
    // The keyboard focus belongs to the window as a whole. Both the strip and its current tab
    // report it; the other tabs do not.
    const bool focused = GetFocus() == window;
    LONG state = STATE_SYSTEM_FOCUSABLE;
    if (!IsWindowVisible(window)) state |= STATE_SYSTEM_INVISIBLE;
    if (target.tab < 0) {
        if (focused) state |= STATE_SYSTEM_FOCUSED;
        return NumberOut(state, pvarState);
    }
    const TabStrip& tabs = strip_->Strip();
    state |= STATE_SYSTEM_SELECTABLE;
    if (target.tab == tabs.Current()) {
        state |= STATE_SYSTEM_SELECTED;
        if (focused) state |= STATE_SYSTEM_FOCUSED;
    }
    // A tab is off screen only when no part of it lies between 0 and Room(). With a room of 200, a
    // tab from 190 to 250 still counts as on screen, and one from 200 to 260 does not.
    if (tabs.RightOf(target.tab) <= 0 || tabs.LeftOf(target.tab) >= tabs.Room()) state |= STATE_SYSTEM_OFFSCREEN;
    return NumberOut(state, pvarState);
}

HRESULT TabStripAccessible::get_accHelp(VARIANT varChild, BSTR* pszHelp) {
    return NoTextFor(varChild, pszHelp);
}

HRESULT TabStripAccessible::get_accHelpTopic(BSTR* pszHelpFile, VARIANT varChild, LONG* pidTopic) {
    if (pidTopic) *pidTopic = 0;
    return NoTextFor(varChild, pszHelpFile);
}

HRESULT TabStripAccessible::get_accKeyboardShortcut(VARIANT varChild, BSTR* pszKeyboardShortcut) {
    return NoTextFor(varChild, pszKeyboardShortcut);
}

HRESULT TabStripAccessible::get_accFocus(VARIANT* pvarChild) {
    if (!pvarChild) return E_POINTER;
    pvarChild->vt = VT_EMPTY;
    if (!strip_) return CO_E_OBJNOTCONNECTED;
    if (GetFocus() != strip_->Handle()) return Nothing(pvarChild);
    // With the focus on the window, the current tab is named as its holder. If there is no current
    // tab, -1 becomes CHILDID_SELF and the strip itself is named.
    return NumberOut(ChildIdOf(strip_->Strip().Current()), pvarChild);
}

HRESULT TabStripAccessible::get_accSelection(VARIANT* pvarChildren) {
    if (!pvarChildren) return E_POINTER;
    pvarChildren->vt = VT_EMPTY;
    if (!strip_) return CO_E_OBJNOTCONNECTED;
    const int current = strip_->Strip().Current();
    return current < 0 ? Nothing(pvarChildren) : NumberOut(ChildIdOf(current), pvarChildren);
}

HRESULT TabStripAccessible::get_accDefaultAction(VARIANT varChild, BSTR* pszDefaultAction) {
    if (!pszDefaultAction) return E_POINTER;
    *pszDefaultAction = nullptr;
    const Target target = TargetOf(varChild);
    if (FAILED(target.result)) return target.result;
    return target.tab < 0 ? S_FALSE : TextOut(kSwitch, pszDefaultAction);
}

// Both flags may come together; the focus is then taken before the tab is chosen. The strip itself
// cannot be selected, and SELFLAG_NONE is refused like the flags outside kAllowed.
HRESULT TabStripAccessible::accSelect(LONG flagsSelect, VARIANT varChild) {
    const Target target = TargetOf(varChild);
    if (FAILED(target.result)) return target.result;
    // One tab is selected at a time: taking the focus or the selection is
    // all a tab can do; adding to or extending a selection is not.
    constexpr LONG kAllowed = SELFLAG_TAKEFOCUS | SELFLAG_TAKESELECTION;
    if (target.tab < 0 || flagsSelect == SELFLAG_NONE || (flagsSelect & ~kAllowed) != 0) return E_INVALIDARG;
    if (flagsSelect & SELFLAG_TAKEFOCUS) SetFocus(strip_->Handle());
    // SetFocus sends messages before it returns, and a handler may destroy the strip's window,
    // which detaches this object. That is why strip_ is checked a second time.
    if (strip_ && (flagsSelect & SELFLAG_TAKESELECTION)) strip_->Choose(target.tab);
    return S_OK;
}

HRESULT TabStripAccessible::accLocation(LONG* pxLeft, LONG* pyTop, LONG* pcxWidth, LONG* pcyHeight, VARIANT varChild) {
    if (!pxLeft || !pyTop || !pcxWidth || !pcyHeight) return E_POINTER;
    *pxLeft = *pyTop = *pcxWidth = *pcyHeight = 0;
    const Target target = TargetOf(varChild);
    if (FAILED(target.result)) return target.result;
    RECT area{};
    if (target.tab < 0) {
        GetClientRect(strip_->Handle(), &area);
    } else {
        area = strip_->TabRect(target.tab);
    }
    POINT origin{area.left, area.top};
    // Only the corner is moved to screen coordinates; the size is the same in both systems and is
    // taken from the client rectangle.
    ClientToScreen(strip_->Handle(), &origin);
    *pxLeft = origin.x;
    *pyTop = origin.y;
    *pcxWidth = area.right - area.left;
    *pcyHeight = area.bottom - area.top;
    return S_OK;
}

// Each valid direction sets an index in to, or leaves it at -1, and the range check at the end
// decides whether a tab is there. With three tabs, NAVDIR_NEXT from tab 1 gives tab 2, id 3; from
// tab 2 it gives 3, which is past the end, so the answer is empty with S_FALSE.
HRESULT TabStripAccessible::accNavigate(LONG navDir, VARIANT varStart, VARIANT* pvarEndUpAt) {
    if (!pvarEndUpAt) return E_POINTER;
    pvarEndUpAt->vt = VT_EMPTY;
    const Target target = TargetOf(varStart);
    if (FAILED(target.result)) return target.result;
    const int count = strip_->Strip().Count();
    int to = -1;
    if (target.tab < 0) {
        // From the strip, only into it: its siblings are its window's to tell.
        if (navDir == NAVDIR_FIRSTCHILD)
            to = 0;
        else if (navDir == NAVDIR_LASTCHILD)
            to = count - 1;
        else if (navDir != NAVDIR_NEXT && navDir != NAVDIR_PREVIOUS && navDir != NAVDIR_LEFT &&
                 navDir != NAVDIR_RIGHT && navDir != NAVDIR_UP && navDir != NAVDIR_DOWN)
            return E_INVALIDARG;
    } else if (navDir == NAVDIR_NEXT || navDir == NAVDIR_RIGHT) {
        to = target.tab + 1;
    } else if (navDir == NAVDIR_PREVIOUS || navDir == NAVDIR_LEFT) {
        to = target.tab - 1;
    } else if (navDir == NAVDIR_FIRSTCHILD || navDir == NAVDIR_LASTCHILD) {
        return E_INVALIDARG;  // a tab has no children
    } else if (navDir != NAVDIR_UP && navDir != NAVDIR_DOWN) {
        return E_INVALIDARG;
    }
    // This also covers a strip without tabs: the first child would be 0 and the last -1, and
    // neither passes. Up and down from a tab end here too, as the tabs lie in one row.
    if (to < 0 || to >= count) return Nothing(pvarEndUpAt);
    return NumberOut(ChildIdOf(to), pvarEndUpAt);
}

HRESULT TabStripAccessible::accHitTest(LONG xLeft, LONG yTop, VARIANT* pvarChild) {
    if (!pvarChild) return E_POINTER;
    pvarChild->vt = VT_EMPTY;
    if (!strip_) return CO_E_OBJNOTCONNECTED;
    POINT at{xLeft, yTop};
    ScreenToClient(strip_->Handle(), &at);
    RECT client{};
    GetClientRect(strip_->Handle(), &client);
    if (!PtInRect(&client, at)) return Nothing(pvarChild);
    const TabStrip& tabs = strip_->Strip();
    // When the strip overflows, its scroll buttons start at Room(). They are no elements of their
    // own, so a point on them is answered with the strip itself.
    const int tab = at.x < tabs.Room() ? tabs.TabAt(at.x) : -1;
    return NumberOut(ChildIdOf(tab), pvarChild);
}

HRESULT TabStripAccessible::accDoDefaultAction(VARIANT varChild) {
    const Target target = TargetOf(varChild);
    if (FAILED(target.result)) return target.result;
    // The strip has no default action, which agrees with the S_FALSE of get_accDefaultAction.
    if (target.tab < 0) return DISP_E_MEMBERNOTFOUND;
    // Choose does nothing for the tab that is already current, and the call still succeeds.
    strip_->Choose(target.tab);
    return S_OK;
}

HRESULT TabStripAccessible::put_accName(VARIANT, BSTR) {
    return strip_ ? E_NOTIMPL : CO_E_OBJNOTCONNECTED;
}

HRESULT TabStripAccessible::put_accValue(VARIANT, BSTR) {
    return strip_ ? E_NOTIMPL : CO_E_OBJNOTCONNECTED;
}

}  // namespace hosts::builtin::window
