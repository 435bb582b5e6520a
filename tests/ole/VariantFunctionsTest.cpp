/*
 * Checks who owns what when VariantInit, VariantClear and VariantCopy handle strings, objects,
 * arrays and by-reference values. The small builders make variants that take over what they are
 * given, without adding a reference, and the tests then compare reference counts and the numbers
 * of live strings and arrays before and after a call. The counting objects start with one
 * reference, which either passes to a variant or stays with the test. The leak-checking fixture
 * covers what a test does not count itself, so each test must free what it still owns. Where Wine
 * or Windows answers differently, the expectation branches or the test is left out of the Windows
 * build.
 */
#include "tests/ole/TestObjects.h"

#include <string>

namespace {

using oletest::OleText;

using oletest::CountingDispatch;
using oletest::CountingUnknown;
using oletest::LeakCheckedTest;

class VariantFunctionsTest : public LeakCheckedTest {};

// The other builders start from this one, so that the fields they do not set are not read from an
// uninitialized variant.
VARIANT Empty() {
    VARIANT v;
    VariantInit(&v);
    return v;
}

VARIANT OfI4(LONG value) {
    VARIANT v = Empty();
    v.vt = VT_I4;
    v.lVal = value;
    return v;
}

// The variant owns the new string, so it must be cleared or handed to an array that will be
// destroyed.
VARIANT OfBstr(const OLECHAR* text) {
    VARIANT v = Empty();
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocString(text);
    return v;
}

// Takes over the caller's reference and adds none: clearing the result releases the object once. A
// test that wants to keep its own reference calls AddRef first.
VARIANT OfDispatch(IDispatch* dispatch) {
    VARIANT v = Empty();
    v.vt = VT_DISPATCH;
    v.pdispVal = dispatch;
    return v;
}

VARIANT OfUnknown(IUnknown* unknown) {
    VARIANT v = Empty();
    v.vt = VT_UNKNOWN;
    v.punkVal = unknown;
    return v;
}

// A VARIANT array of count elements, lower bound 0.
SAFEARRAY* VariantArray(ULONG count) {
    // The element count comes first and the lower bound second. With the bound at 0, an index is
    // also the offset that ElementOf uses.
    SAFEARRAYBOUND bound{count, 0};
    return SafeArrayCreate(VT_VARIANT, 1, &bound);
}

// The variant owns the array from here on, so clearing it destroys the array and its elements. A
// null array is accepted and used by one of the tests.
VARIANT OfArray(SAFEARRAY* array) {
    VARIANT v = Empty();
    v.vt = VT_ARRAY | VT_VARIANT;
    v.parray = array;
    return v;
}

// Goes straight to the data without a lock or a range check, so the index must be below the count
// the array was made with. Assigning through the result overwrites the slot without clearing it,
// which loses nothing in a new array, as its elements start out empty.
VARIANT* ElementOf(SAFEARRAY* array, LONG index) {
    return static_cast<VARIANT*>(array->pvData) + index;
}

TEST_F(VariantFunctionsTest, InitMakesEmpty) {
    VARIANT v;
    v.vt = VT_I4;
    v.lVal = 7;
    VariantInit(&v);
    EXPECT_EQ(v.vt, VT_EMPTY);
}

TEST_F(VariantFunctionsTest, ClearOfPlainTypesLeavesEmpty) {
    const VARTYPE plainTypes[] = {VT_EMPTY, VT_NULL, VT_I2, VT_I4,  VT_R4,  VT_R8, VT_CY,  VT_DATE,
                                  VT_ERROR, VT_BOOL, VT_I1, VT_UI1, VT_UI2, VT_I8, VT_INT, VT_UINT};
    for (VARTYPE vt : plainTypes) {
        VARIANT v = Empty();
        v.vt = vt;
        // A nonzero payload makes a wrong release visible: if one of these types were treated as a
        // pointer, the call would follow 0x1234.
        v.llVal = 0x1234;
        EXPECT_EQ(VariantClear(&v), S_OK) << "vt " << vt;
        EXPECT_EQ(v.vt, VT_EMPTY) << "vt " << vt;
    }
}

TEST_F(VariantFunctionsTest, ClearReleasesDispatchAndUnknownOnce) {
    CountingDispatch dispatch;
    CountingUnknown unknown;
    VARIANT d = OfDispatch(&dispatch);
    VARIANT u = OfUnknown(&unknown);

    EXPECT_EQ(VariantClear(&d), S_OK);
    EXPECT_EQ(VariantClear(&u), S_OK);
    // The variant held the object's first and sole reference, so one release brings the count from
    // 1 to 0.
    EXPECT_EQ(dispatch.References(), 0u);
    EXPECT_EQ(unknown.References(), 0u);
    EXPECT_EQ(d.vt, VT_EMPTY);
    EXPECT_EQ(u.vt, VT_EMPTY);

    // Cleared again, the now empty variants release nothing more.
    EXPECT_EQ(VariantClear(&d), S_OK);
    EXPECT_EQ(dispatch.References(), 0u);
}

// An object that, on Release, looks at the variant that held it.
class WatchingUnknown final : public ComObject<IUnknown, IID_IUnknown> {
public:
    // Must be set before the variant is cleared, as the last release reads through it without a
    // check for null.
    const VARIANT* watched = nullptr;
    // Starts as a value that is neither of the tested types, so a release that does not happen
    // fails the comparison too.
    VARTYPE seenOnRelease = 0xFFFF;

private:
    void LastReleased() noexcept override { seenOnRelease = watched->vt; }
};

// The contents are released first, then the variant is emptied.
TEST_F(VariantFunctionsTest, ClearReleasesTheObjectBeforeTheVariantIsEmptied) {
    for (VARTYPE vt : {VT_UNKNOWN, VT_DISPATCH}) {
        SCOPED_TRACE(vt);
        WatchingUnknown unknown;
        VARIANT v = Empty();
        v.vt = vt;
        // The interface pointers share one place in the union, and IDispatch derives from
        // IUnknown, so Release is found in the same way for both types.
        v.punkVal = &unknown;
        unknown.watched = &v;
        EXPECT_EQ(VariantClear(&v), S_OK);
        // The object still sees the old type while it is being released. If the variant were
        // emptied first, it would see VT_EMPTY.
        EXPECT_EQ(unknown.seenOnRelease, vt);
        EXPECT_EQ(v.vt, VT_EMPTY);
    }
}

TEST_F(VariantFunctionsTest, ClearAcceptsNullInterfacesAndStrings) {
    VARIANT d = OfDispatch(nullptr);
    VARIANT u = OfUnknown(nullptr);
    VARIANT b = Empty();
    b.vt = VT_BSTR;
    // A null BSTR is a valid empty string, so it has to be cleared without an error like the null
    // interfaces and the null array.
    b.bstrVal = nullptr;
    VARIANT a = OfArray(nullptr);
    for (VARIANT* v : {&d, &u, &b, &a}) {
        EXPECT_EQ(VariantClear(v), S_OK);
        EXPECT_EQ(v->vt, VT_EMPTY);
    }
}

TEST_F(VariantFunctionsTest, ClearFreesTheString) {
    VARIANT v = OfBstr(OLESTR("текст"));
    // Counted after the string was made, so the clear must bring the number down by exactly one.
    const std::size_t live = platform::ole::LiveBstrCount();
    EXPECT_EQ(VariantClear(&v), S_OK);
    EXPECT_EQ(platform::ole::LiveBstrCount(), live - 1);
    EXPECT_EQ(v.vt, VT_EMPTY);
}

TEST_F(VariantFunctionsTest, ClearDestroysArrayWithEveryElement) {
    CountingDispatch dispatch;
    SAFEARRAY* array = VariantArray(3);
    ASSERT_NE(array, nullptr);
    *ElementOf(array, 0) = OfBstr(OLESTR("a"));
    // Gives the array a reference of its own: the count goes to 2 here and must be back at 1 once
    // the array is destroyed.
    dispatch.AddRef();
    *ElementOf(array, 1) = OfDispatch(&dispatch);
    *ElementOf(array, 2) = OfI4(5);
    VARIANT v = OfArray(array);

    EXPECT_EQ(VariantClear(&v), S_OK);
    EXPECT_EQ(v.vt, VT_EMPTY);
    EXPECT_EQ(dispatch.References(), 1u);
    // The fixture proves the array and its string are gone.
}

TEST_F(VariantFunctionsTest, ClearNeverFreesThroughByref) {
    CountingDispatch dispatch;
    BSTR text = SysAllocString(OLESTR("owned elsewhere"));
    // A by-reference dispatch variant points at a pointer to the object, so it needs a variable
    // that holds this pointer.
    IDispatch* dispatchSlot = &dispatch;
    SAFEARRAY* array = VariantArray(1);
    VARIANT inner = OfBstr(OLESTR("inner"));
    LONG number = 3;

    struct Case {
        VARTYPE vt;
        void* target;
    } cases[] = {
        {VT_BYREF | VT_BSTR, &text},
        {VT_BYREF | VT_DISPATCH, &dispatchSlot},
        {VT_BYREF | VT_ARRAY | VT_VARIANT, &array},
        {VT_BYREF | VT_VARIANT, &inner},
        {VT_BYREF | VT_I4, &number},
    };
    // Both counts are taken after the strings and the array exist, so an unchanged number means
    // that nothing was freed through a reference.
    const std::size_t bstrs = platform::ole::LiveBstrCount();
    const std::size_t arrays = platform::ole::LiveSafeArrayCount();
    for (const Case& c : cases) {
        VARIANT v = Empty();
        v.vt = c.vt;
        v.byref = c.target;
        EXPECT_EQ(VariantClear(&v), S_OK) << "vt " << c.vt;
        EXPECT_EQ(v.vt, VT_EMPTY);
    }
    EXPECT_EQ(platform::ole::LiveBstrCount(), bstrs);
    EXPECT_EQ(platform::ole::LiveSafeArrayCount(), arrays);
    EXPECT_EQ(dispatch.References(), 1u);
    EXPECT_EQ(OleText(text), OLESTR("owned elsewhere"));
    EXPECT_EQ(inner.vt, VT_BSTR);

    // The targets still belong to the test, so it frees them by hand; the cleared variants only
    // pointed at them.
    SysFreeString(text);
    SafeArrayDestroy(array);
    VariantClear(&inner);
}

TEST_F(VariantFunctionsTest, ClearRejectsUnknownTypesAndKeepsThem) {
    // Besides numbers that are no valid type, the list has known types in combinations that a
    // variant cannot hold, such as an array of VT_EMPTY or a reference to VT_NULL.
    const VARTYPE badTypes[] = {15, 0x0FFF, VT_VARIANT, VT_ARRAY | VT_EMPTY, VT_BYREF | VT_NULL, 0x8000 | VT_I4};
    for (VARTYPE vt : badTypes) {
        VARIANT v = Empty();
        v.vt = vt;
        v.lVal = 42;
        if (vt == VT_VARIANT && oletest::UnderWine()) {
            // Wine 8 clears a plain VT_VARIANT, a type only under VT_BYREF, as a value.
            EXPECT_EQ(VariantClear(&v), S_OK);
            continue;
        }
        EXPECT_EQ(VariantClear(&v), DISP_E_BADVARTYPE) << "vt " << vt;
        EXPECT_EQ(v.vt, vt);
        // The payload must stay as well as the type, so a caller still has the whole variant after
        // the refusal.
        EXPECT_EQ(v.lVal, 42);
    }
}

#ifndef _WIN32
// Our layer refuses a null variant; the system documents that a null pointer
// may end the program (Wine 8 faults).
TEST_F(VariantFunctionsTest, ClearOfNullIsInvalidArgument) {
    EXPECT_EQ(VariantClear(nullptr), E_INVALIDARG);
}
#endif

TEST_F(VariantFunctionsTest, ClearOfLockedArrayFailsAndKeepsIt) {
    SAFEARRAY* array = VariantArray(1);
    VARIANT v = OfArray(array);
    ASSERT_EQ(SafeArrayLock(array), S_OK);
    EXPECT_EQ(VariantClear(&v), DISP_E_ARRAYISLOCKED);
    if (oletest::UnderWine()) {
        // Wine 8 answers the failure and empties the variant all the same; the
        // system documents that a variant with a locked array cannot be cleared.
        EXPECT_EQ(v.vt, VT_EMPTY);
        // The array itself was not destroyed, because it is locked. Wrapping it again lets the
        // checks below run and gives it an owner that frees it.
        v = OfArray(array);
    }
    EXPECT_EQ(v.vt, VT_ARRAY | VT_VARIANT);
    EXPECT_EQ(v.parray, array);
    // The lock must go before the last clear, which would otherwise fail again and leave the array
    // behind.
    ASSERT_EQ(SafeArrayUnlock(array), S_OK);
    EXPECT_EQ(VariantClear(&v), S_OK);
}

TEST_F(VariantFunctionsTest, CopyOfPlainValueCopiesTypeAndPayload) {
    VARIANT source = Empty();
    source.vt = VT_BOOL;
    source.boolVal = VARIANT_TRUE;
    VARIANT dest = Empty();
    EXPECT_EQ(VariantCopy(&dest, &source), S_OK);
    EXPECT_EQ(dest.vt, VT_BOOL);
    EXPECT_EQ(dest.boolVal, VARIANT_TRUE);
}

TEST_F(VariantFunctionsTest, CopyAddsOneReference) {
    CountingDispatch dispatch;
    CountingUnknown unknown;
    VARIANT d = OfDispatch(&dispatch);
    VARIANT u = OfUnknown(&unknown);
    VARIANT dCopy = Empty();
    VARIANT uCopy = Empty();

    EXPECT_EQ(VariantCopy(&dCopy, &d), S_OK);
    EXPECT_EQ(VariantCopy(&uCopy, &u), S_OK);
    // One reference for the original and one for the copy. The originals are not cleared, so the
    // counts end at 1.
    EXPECT_EQ(dispatch.References(), 2u);
    EXPECT_EQ(unknown.References(), 2u);
    EXPECT_EQ(dCopy.vt, VT_DISPATCH);
    EXPECT_EQ(dCopy.pdispVal, &dispatch);
    EXPECT_EQ(uCopy.punkVal, &unknown);

    VariantClear(&dCopy);
    VariantClear(&uCopy);
    EXPECT_EQ(dispatch.References(), 1u);
    EXPECT_EQ(unknown.References(), 1u);
}

TEST_F(VariantFunctionsTest, CopyDuplicatesTheString) {
    VARIANT source = OfBstr(OLESTR("Привет"));
    VARIANT dest = Empty();
    const std::size_t live = platform::ole::LiveBstrCount();
    EXPECT_EQ(VariantCopy(&dest, &source), S_OK);
    EXPECT_EQ(platform::ole::LiveBstrCount(), live + 1);
    ASSERT_EQ(dest.vt, VT_BSTR);
    // Equal text is not enough: with a shared pointer, clearing both variants would free the same
    // string twice.
    EXPECT_NE(dest.bstrVal, source.bstrVal);
    EXPECT_EQ(OleText(dest.bstrVal), OLESTR("Привет"));
    // The length is counted in OLECHARs, not in bytes; each of the six Cyrillic letters takes one.
    EXPECT_EQ(SysStringLen(dest.bstrVal), 6u);
    // The two live apart: freeing one leaves the other intact.
    VariantClear(&source);
    EXPECT_EQ(OleText(dest.bstrVal), OLESTR("Привет"));
    VariantClear(&dest);
}

TEST_F(VariantFunctionsTest, CopyKeepsNullStringAndNullInterface) {
    VARIANT nullText = Empty();
    nullText.vt = VT_BSTR;
    nullText.bstrVal = nullptr;
    VARIANT nullDispatch = OfDispatch(nullptr);
    for (VARIANT* source : {&nullText, &nullDispatch}) {
        VARIANT dest = Empty();
        EXPECT_EQ(VariantCopy(&dest, source), S_OK);
        EXPECT_EQ(dest.vt, source->vt);
        if (source->vt == VT_BSTR && oletest::UnderWine()) {
            EXPECT_EQ(SysStringLen(dest.bstrVal), 0u) << "Wine 8 copies a null BSTR as an empty string: the same text";
        } else {
            // The pointer members share the union, so this one check covers both the null string
            // and the null interface.
            EXPECT_EQ(dest.byref, nullptr);
        }
        VariantClear(&dest);
    }
}

TEST_F(VariantFunctionsTest, CopyOfArrayIsDeep) {
    CountingDispatch dispatch;
    SAFEARRAY* array = VariantArray(2);
    *ElementOf(array, 0) = OfBstr(OLESTR("slide"));
    dispatch.AddRef();
    *ElementOf(array, 1) = OfDispatch(&dispatch);
    VARIANT source = OfArray(array);
    VARIANT dest = Empty();

    ASSERT_EQ(VariantCopy(&dest, &source), S_OK);
    ASSERT_EQ(dest.vt, VT_ARRAY | VT_VARIANT);
    // Stops the test if both variants hold the same array, since the two clears below would then
    // destroy it twice.
    ASSERT_NE(dest.parray, array);
    // One reference is the test's own, one is in the source array and one in the copied array,
    // which makes 3. The two clears below take it to 2 and then to 1.
    EXPECT_EQ(dispatch.References(), 3u);
    VARIANT* copiedText = ElementOf(dest.parray, 0);
    ASSERT_EQ(copiedText->vt, VT_BSTR);
    EXPECT_NE(copiedText->bstrVal, ElementOf(array, 0)->bstrVal);
    EXPECT_EQ(OleText(copiedText->bstrVal), OLESTR("slide"));
    EXPECT_EQ(ElementOf(dest.parray, 1)->pdispVal, &dispatch);

    VariantClear(&source);
    EXPECT_EQ(dispatch.References(), 2u);
    // Read after the source array is gone, which shows that the copied element does not lean on
    // the source's string.
    EXPECT_EQ(OleText(ElementOf(dest.parray, 0)->bstrVal), OLESTR("slide"));
    VariantClear(&dest);
    EXPECT_EQ(dispatch.References(), 1u);
}

TEST_F(VariantFunctionsTest, CopyOfByrefCopiesThePointerOnly) {
    CountingDispatch dispatch;
    IDispatch* slot = &dispatch;
    BSTR text = SysAllocString(OLESTR("x"));
    VARIANT byrefDispatch = Empty();
    byrefDispatch.vt = VT_BYREF | VT_DISPATCH;
    byrefDispatch.ppdispVal = &slot;
    VARIANT byrefText = Empty();
    byrefText.vt = VT_BYREF | VT_BSTR;
    byrefText.pbstrVal = &text;

    const std::size_t live = platform::ole::LiveBstrCount();
    for (VARIANT* source : {&byrefDispatch, &byrefText}) {
        VARIANT dest = Empty();
        EXPECT_EQ(VariantCopy(&dest, source), S_OK);
        EXPECT_EQ(dest.vt, source->vt);
        // The copy points at the same variable as the source, so that variable must outlive both
        // of them.
        EXPECT_EQ(dest.byref, source->byref);
        VariantClear(&dest);
    }
    EXPECT_EQ(dispatch.References(), 1u);
    EXPECT_EQ(platform::ole::LiveBstrCount(), live);
    SysFreeString(text);
}

TEST_F(VariantFunctionsTest, CopyReleasesWhatTheDestinationHeld) {
    CountingDispatch old;
    VARIANT dest = OfDispatch(&old);
    VARIANT source = OfI4(11);
    EXPECT_EQ(VariantCopy(&dest, &source), S_OK);
    // The destination held the one reference, so replacing its value must release it and bring the
    // count to 0.
    EXPECT_EQ(old.References(), 0u);
    EXPECT_EQ(dest.vt, VT_I4);
    EXPECT_EQ(dest.lVal, 11);

    // A plain assignment does not clear what was there, which is fine here because the destination
    // holds a VT_I4.
    dest = OfBstr(OLESTR("old text"));
    EXPECT_EQ(VariantCopy(&dest, &source), S_OK);  // the fixture proves the old text was freed
    EXPECT_EQ(dest.vt, VT_I4);
}

TEST_F(VariantFunctionsTest, CopyOntoItselfChangesNothing) {
    CountingDispatch dispatch;
    VARIANT v = OfDispatch(&dispatch);
    // The variant holds the sole reference. If the copy cleared its destination first, the count
    // would fall to 0 before the source was read.
    EXPECT_EQ(VariantCopy(&v, &v), S_OK);
    EXPECT_EQ(v.vt, VT_DISPATCH);
    EXPECT_EQ(dispatch.References(), 1u);
    VARIANT text = OfBstr(OLESTR("same"));
    EXPECT_EQ(VariantCopy(&text, &text), S_OK);
    EXPECT_EQ(OleText(text.bstrVal), OLESTR("same"));
    VariantClear(&text);
    VariantClear(&v);
}

#ifndef _WIN32
// The system frees the destination first, as it documents, and would read the
// source after it is freed; our layer copies first. The program always copies
// into a variant of its own.
TEST_F(VariantFunctionsTest, CopyFromAnElementOfTheDestinationsOwnArray) {
    // The source lives inside the array that the destination owns; clearing
    // the destination first would free the source under the copy.
    SAFEARRAY* array = VariantArray(1);
    *ElementOf(array, 0) = OfBstr(OLESTR("inside"));
    VARIANT dest = OfArray(array);
    // A successful copy also destroys the array the destination held, with the source element in
    // it, so the array needs no clearing of its own.
    EXPECT_EQ(VariantCopy(&dest, ElementOf(array, 0)), S_OK);
    ASSERT_EQ(dest.vt, VT_BSTR);
    EXPECT_EQ(OleText(dest.bstrVal), OLESTR("inside"));
    VariantClear(&dest);
}

// Our layer refuses null arguments; the system documents no answer for them
// (Wine 8 faults).
TEST_F(VariantFunctionsTest, CopyRejectsNullArguments) {
    VARIANT v = OfI4(1);
    EXPECT_EQ(VariantCopy(nullptr, &v), E_INVALIDARG);
    EXPECT_EQ(VariantCopy(&v, nullptr), E_INVALIDARG);
    EXPECT_EQ(v.vt, VT_I4);
}
#endif

TEST_F(VariantFunctionsTest, CopyOfBadTypeFailsAndLeavesTheDestination) {
    CountingDispatch dispatch;
    VARIANT dest = OfDispatch(&dispatch);
    VARIANT source = Empty();
    source.vt = 0x0FFF;
    // The type has to be refused before the destination is cleared; otherwise the object would
    // lose its reference although the copy failed.
    EXPECT_EQ(VariantCopy(&dest, &source), DISP_E_BADVARTYPE);
    EXPECT_EQ(dest.vt, VT_DISPATCH);
    EXPECT_EQ(dispatch.References(), 1u);
    VariantClear(&dest);
}

TEST_F(VariantFunctionsTest, CopyOfArrayWithoutMemoryFailsAndLeaksNothing) {
    SAFEARRAY* array = VariantArray(2);
    *ElementOf(array, 0) = OfBstr(OLESTR("kept"));
    VARIANT source = OfArray(array);
    VARIANT dest = OfI4(9);
    // Switched on after the source array exists, because from here on creating an array fails.
    platform::ole::SetSafeArrayCreateFailure(true);
    // An ASSERT here would leave the test at once when it fails, and the switch below would stay
    // on for the tests that follow.
    EXPECT_EQ(VariantCopy(&dest, &source), E_OUTOFMEMORY);
    platform::ole::SetSafeArrayCreateFailure(false);
    if (oletest::UnderWine()) {
        // Wine 8 has already cleared the destination and leaves it the
        // source's type with no array; the system documents no state here.
        EXPECT_EQ(dest.vt, VT_ARRAY | VT_VARIANT);
        EXPECT_EQ(dest.parray, nullptr);
        // The variant holds no array at this point, so overwriting it loses nothing, and the
        // checks below fit both systems.
        dest = OfI4(9);
    }
    EXPECT_EQ(dest.vt, VT_I4);
    EXPECT_EQ(dest.lVal, 9);
    // The source must come through the failed copy unharmed, as it still owns the array that the
    // last clear frees.
    EXPECT_EQ(source.parray, array);
    VariantClear(&source);
}

}  // namespace
