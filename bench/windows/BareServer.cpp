// bare_server.exe: the floor for a late-bound call to slideremote-host.exe. A
// LocalServer32 that COM starts with -Embedding, serving one IDispatch object
// that answers "Visible" (a get, VT_BOOL) as the host's Application does, and
// nothing else: no member table, no model, no window, no error texts. The same
// apartment (single-threaded, with a message loop), the same registration of
// its class object (multiple use) as the host's server; it ends when its last
// object is released.
#include "bench/windows/BareServerClass.h"
#include "platform/ole/OleOwners.h"
#include "rules/AsciiCase.h"

#include <new>
#include <string_view>

namespace {

constexpr DISPID kVisible = 1;

ULONG liveObjects = 0;

void ObjectGone() {
    if (--liveObjects == 0) PostQuitMessage(0);
}

class BareObject final : public IDispatch {
public:
    BareObject() { ++liveObjects; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch)) {
            *out = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --references_;
        if (left == 0) {
            delete this;
            ObjectGone();
        }
        return left;
    }

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (!count) return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
        if (info) *info = nullptr;
        return DISP_E_BADINDEX;
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
        if (!names || !ids || count == 0) return E_INVALIDARG;
        const bool known =
            rules::SameIgnoringAsciiCase(std::wstring_view(names[0]), std::wstring_view(bench::kMemberName));
        ids[0] = known ? kVisible : DISPID_UNKNOWN;
        for (UINT i = 1; i < count; ++i) ids[i] = DISPID_UNKNOWN;
        return known && count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* parameters, VARIANT* result,
                                     EXCEPINFO*, UINT*) override {
        if (id != kVisible) return DISP_E_MEMBERNOTFOUND;
        if (!(flags & DISPATCH_PROPERTYGET)) return DISP_E_MEMBERNOTFOUND;
        if (parameters && parameters->cArgs != 0) return DISP_E_BADPARAMCOUNT;
        if (result) {
            VariantInit(result);
            result->vt = VT_BOOL;
            result->boolVal = VARIANT_FALSE;
        }
        return S_OK;
    }

private:
    ULONG references_ = 1;
};

class BareFactory final : public IClassFactory {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IClassFactory)) {
            *out = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // One factory for the process's length: COM's references do not own it.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        // The creation's reference goes once the caller has its own.
        const ComRef<BareObject> object(new (std::nothrow) BareObject);
        if (!object) return E_OUTOFMEMORY;
        return object->QueryInterface(iid, out);
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }
};

bool StartedByCom(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        if (argument == "-Embedding" || argument == "/Embedding") return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    // Started by hand, not by COM, it has no client to serve.
    if (!StartedByCom(argc, argv)) return 2;
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 1;
    BareFactory factory;
    DWORD cookie = 0;
    int status = 1;
    if (SUCCEEDED(CoRegisterClassObject(bench::kBareServerClsid, &factory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE,
                                        &cookie))) {
        MSG message{};
        while (GetMessageW(&message, nullptr, 0, 0) > 0) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        CoRevokeClassObject(cookie);
        status = 0;
    }
    CoUninitialize();
    return status;
}
