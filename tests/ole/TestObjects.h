// Objects of the tests' own for the OLE layer: interfaces that count their
// references, and a fixture that proves no BSTR or array outlives a test.
#pragma once

#include "DispatchStub.h"
#include "LeakGuard.h"
#include "OleAutomation.h"
#include "OleCounts.h"
#include "UnderWine.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace oletest {

// Text of OLECHARs: UTF-16 on every system, char16_t here and wchar_t on Windows.
using OleText = std::basic_string<OLECHAR>;

// An IDispatch that lives on the test's stack and only counts: Release never
// deletes, so the test can read the count after every step.
class CountingDispatch final : public DispatchStub {
public:
    ULONG refs = 1;

    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
    ULONG STDMETHODCALLTYPE Release() override { return --refs; }
};

// An object that is IUnknown only.
class CountingUnknown final : public IUnknown {
public:
    ULONG refs = 1;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        if (ppv == nullptr) return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown)) {
            *ppv = this;
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
    ULONG STDMETHODCALLTYPE Release() override { return --refs; }
};

using testsupport::UnderWine;

// Every test of the layer leaves as many BSTRs and arrays alive as it found.
class LeakCheckedTest : public ::testing::Test {
protected:
    void SetUp() override { leaks_.Restart(); }
    void TearDown() override {
        ole::SetSafeArrayCreateFailure(false);
        leaks_.ExpectNoneLeft();
    }

private:
    testhost::LeakGuard leaks_;
};

}  // namespace oletest
