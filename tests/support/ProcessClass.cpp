#include "tests/support/ProcessClass.h"

#include "platform/ole/ComObject.h"
#include "platform/ole/OleOwners.h"
#include "platform/ole/WindowsOwners.h"
#include "tests/support/UnderWine.h"

#include <cwchar>
#include <stdexcept>
#include <utility>

namespace testsupport {
namespace {

// The class object the system hands CoCreateInstance.
class FactoryObject final : public ComObject<IClassFactory, IID_IClassFactory> {
public:
    explicit FactoryObject(ProcessClass::Factory factory) : factory_(std::move(factory)) {}

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
        if (outer) {
            if (ppv) *ppv = nullptr;
            return CLASS_E_NOAGGREGATION;
        }
        return factory_(riid, ppv);
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

private:
    ProcessClass::Factory factory_;
};

const wchar_t kClassesKey[] = L"Software\\Classes";

// The current user's classes, which the system merges into HKEY_CLASSES_ROOT.
// Wine 8 does not merge them: there the machine's are used.
HKEY ClassesOwner() {
    return UnderWine() ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

}  // namespace

ProcessClass::ProcessClass(REFCLSID clsid, std::wstring progId, DWORD contexts, Factory factory)
    : progId_(std::move(progId)) {
    UniqueHkey existing;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, progId_.c_str(), 0, KEY_READ, existing.Put()) == ERROR_SUCCESS)
        throw std::runtime_error("the ProgID is registered already");
    wchar_t clsidText[40] = {};
    StringFromGUID2(clsid, clsidText, 40);
    const std::wstring clsidKey = std::wstring(kClassesKey) + L"\\" + progId_ + L"\\CLSID";
    if (RegSetKeyValueW(ClassesOwner(), clsidKey.c_str(), nullptr, REG_SZ, clsidText,
                        static_cast<DWORD>((std::wcslen(clsidText) + 1) * sizeof(wchar_t))) != ERROR_SUCCESS)
        throw std::runtime_error("the ProgID could not be registered");
    // Fails before CoInitialize, as a server's own registration would.
    const ComRef<IClassFactory> object(new FactoryObject(std::move(factory)));
    DWORD cookie = 0;
    if (SUCCEEDED(CoRegisterClassObject(clsid, object.Get(), contexts, REGCLS_MULTIPLEUSE, &cookie)))
        cookie_.Reset(cookie);
}

ProcessClass::~ProcessClass() {
    cookie_.Reset();  // the class object goes before its ProgID
    UniqueHkey classes;
    if (RegOpenKeyExW(ClassesOwner(), kClassesKey, 0, KEY_ALL_ACCESS, classes.Put()) == ERROR_SUCCESS)
        RegDeleteTreeW(classes.Get(), progId_.c_str());
}

}  // namespace testsupport
