// Objects of the tests' own for the OLE layer: interfaces that count their
// references, and a fixture that proves no BSTR or array outlives a test.
#pragma once

#include "platform/ole/ComApartment.h"
#include "platform/ole/ComObject.h"
#include "platform/ole/OleAutomation.h"
#include "platform/ole/OleOwners.h"
#include "tests/support/DispatchStub.h"
#include "tests/support/LeakGuard.h"
#include "tests/support/OleCounts.h"
#include "tests/support/UnderWine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <optional>
#include <string>

namespace oletest {

// Text of OLECHARs: UTF-16 on every system, char16_t here and wchar_t on Windows.
using OleText = std::basic_string<OLECHAR>;

// An IDispatch that lives on the test's stack and only counts: its last
// Release does not delete it, so the test can read the count after every step.
class CountingDispatch final : public DispatchStub {
private:
    void LastReleased() noexcept override {}
};

// An object that is IUnknown only, on the test's stack like CountingDispatch.
class CountingUnknown final : public ComObject<IUnknown, IID_IUnknown> {
private:
    void LastReleased() noexcept override {}
};

// An IDispatch made on the heap by Create, deleted on its last Release, with
// a count of the living ones: the object a test's class makes.
class CountedObject final : public DispatchStub {
public:
    static inline std::atomic<int> alive{0};

    CountedObject() { ++alive; }
    ~CountedObject() override { --alive; }

    static HRESULT Create(REFIID riid, void** ppv) {
        const ComRef<CountedObject> object(new CountedObject);
        return object->QueryInterface(riid, ppv);
    }
};

using testsupport::UnderWine;

// Every test of the layer leaves as many BSTRs and arrays alive as it found.
class LeakCheckedTest : public ::testing::Test {
protected:
    void SetUp() override { leaks_.Restart(); }
    void TearDown() override {
        platform::ole::SetSafeArrayCreateFailure(false);
        leaks_.ExpectNoneLeft();
    }

private:
    testhost::LeakGuard leaks_;
};

// Opens COM on the test's thread and closes it again, whatever the test does;
// every CountedObject the test made must be gone by then.
class ComOpenTest : public LeakCheckedTest {
protected:
    void SetUp() override {
        LeakCheckedTest::SetUp();
        apartment_.emplace();
        ASSERT_EQ(apartment_->Result(), S_OK);
        aliveBefore_ = CountedObject::alive;
    }
    void TearDown() override {
        apartment_.reset();
        EXPECT_EQ(CountedObject::alive, aliveBefore_) << "an object was leaked";
        LeakCheckedTest::TearDown();
    }

private:
    std::optional<ComApartment> apartment_;
    int aliveBefore_ = 0;
};

}  // namespace oletest
