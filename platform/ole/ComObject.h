// The base of every COM object of ours (the host's dispatch objects, its class
// factory, the tests' doubles): QueryInterface answers IUnknown and the one
// interface the object serves, AddRef and Release count its references, and
// the last Release ends it. Calls come on the apartment's one thread, so the
// count is a plain number.
#pragma once

#include "platform/ole/OleAutomation.h"

template <class Interface, const IID& InterfaceId>
class ComObject : public Interface {
public:
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) override {
        if (!ppvObject) return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, InterfaceId)) {
            *ppvObject = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        *ppvObject = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --references_;
        if (left == 0) LastReleased();
        return left;
    }

    ULONG References() const noexcept { return references_; }

protected:
    // Made with one reference, its maker's.
    ComObject() noexcept = default;
    virtual ~ComObject() = default;

    // What the last Release does: the object, made with new, goes. An object
    // that lives elsewhere (on a test's stack) overrides it.
    virtual void LastReleased() noexcept { delete this; }

private:
    ULONG references_ = 1;
};
