// ComObject, the base of every COM object of ours: QueryInterface answers
// IUnknown and the object's one interface, each reference counts, and the
// last Release ends the object unless it lives elsewhere.
#include "platform/ole/ComObject.h"
#include "tests/ole/TestObjects.h"

#include <gtest/gtest.h>

namespace {

using oletest::CountedObject;
using oletest::CountingDispatch;
using oletest::CountingUnknown;

// Each case runs on a fresh CountingDispatch, so the expected counts stay absolute: 1 for the
// reference the object starts with, plus 1 when the answer is S_OK.
TEST(ComObjectQueryInterface, AnswersIUnknownAndItsInterfaceWithAReference) {
    struct Case {
        const char* name;
        const IID& asked;
        HRESULT expected;
    };
    const Case cases[] = {
        {"IUnknown", IID_IUnknown, S_OK},
        {"IDispatch", IID_IDispatch, S_OK},
        {"ITypeInfo", IID_ITypeInfo, E_NOINTERFACE},
        {"IID_NULL", IID_NULL, E_NOINTERFACE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CountingDispatch dispatch;
        // Starts non-null so that the nullptr check below proves a refused query wrote to the
        // destination.
        void* answer = reinterpret_cast<void*>(0x1);
        EXPECT_EQ(dispatch.QueryInterface(c.asked, &answer), c.expected);
        if (c.expected == S_OK) {
            EXPECT_EQ(answer, static_cast<IDispatch*>(&dispatch)) << "one identity for both";
            // The extra reference is not given back. The object lives on the stack, so its count
            // never decides when its memory goes.
            EXPECT_EQ(dispatch.References(), 2u);
        } else {
            EXPECT_EQ(answer, nullptr);
            EXPECT_EQ(dispatch.References(), 1u);
        }
    }
}

TEST(ComObjectQueryInterface, AnObjectThatIsIUnknownOnlyAnswersNothingElse) {
    CountingUnknown unknown;
    void* answer = nullptr;
    EXPECT_EQ(unknown.QueryInterface(IID_IUnknown, &answer), S_OK);
    EXPECT_EQ(answer, static_cast<IUnknown*>(&unknown));
    // answer still holds the pointer from the successful query, so the null seen afterwards must
    // come from this call.
    EXPECT_EQ(unknown.QueryInterface(IID_IDispatch, &answer), E_NOINTERFACE);
    EXPECT_EQ(answer, nullptr);
    // 1 at the start plus 1 for the IUnknown answer; the refused query must add nothing.
    EXPECT_EQ(unknown.References(), 2u);
}

TEST(ComObjectQueryInterface, ANullDestinationIsRefused) {
    CountingDispatch dispatch;
    EXPECT_EQ(dispatch.QueryInterface(IID_IUnknown, nullptr), E_POINTER);
    EXPECT_EQ(dispatch.References(), 1u);
}

TEST(ComObjectCount, EachCallSaysWhatIsLeftAndTheLastReleaseEndsTheObject) {
    // The counter is shared by all CountedObject instances, so the test compares against its value
    // at entry and not against zero.
    const int aliveBefore = CountedObject::alive;
    IDispatch* object = nullptr;
    ASSERT_EQ(CountedObject::Create(IID_IDispatch, reinterpret_cast<void**>(&object)), S_OK);
    EXPECT_EQ(CountedObject::alive, aliveBefore + 1);
    // Create hands over one reference, so the count runs 1, 2, 1, 0. After the last step object
    // dangles, and only the static counter may be read.
    EXPECT_EQ(object->AddRef(), 2u);
    EXPECT_EQ(object->Release(), 1u);
    EXPECT_EQ(object->Release(), 0u);
    EXPECT_EQ(CountedObject::alive, aliveBefore) << "deleted by its last Release";
}

TEST(ComObjectCount, AnObjectOnTheStackOutlivesItsLastRelease) {
    CountingDispatch dispatch;
    EXPECT_EQ(dispatch.Release(), 0u);
    EXPECT_EQ(dispatch.AddRef(), 1u) << "still there to be counted";
    EXPECT_EQ(dispatch.Release(), 0u);
}

}  // namespace
