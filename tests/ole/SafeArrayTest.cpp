/*
 * Pins down the behaviour of the SAFEARRAY functions: what creation sets up, how elements are
 * reached and who owns them, what locking forbids and how deep a copy goes. Outside Windows the
 * calls reach the project's own layer and on Windows the system's, so most expectations are common
 * to both and a few branch for Wine. A typical test creates an array, works on it through the API
 * or straight through pvData, and destroys it. Ownership is shown by reference counts on stack
 * objects, by comparing string pointers and by the leak check of the base fixture.
 */
#include "tests/ole/TestObjects.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using oletest::OleText;

using oletest::CountingDispatch;
using oletest::CountingUnknown;
using oletest::LeakCheckedTest;

// Arrays and strings that a test forgets are caught by the base class, so each test has to destroy
// what it creates.
class SafeArrayTest : public LeakCheckedTest {};

// The result belongs to the caller and is null when creation fails.
SAFEARRAY* OneDimension(VARTYPE vt, ULONG count, LONG lowerBound = 0) {
    // A bound is the element count first and the lower bound second, the reverse of how a range is
    // usually written.
    SAFEARRAYBOUND bound{count, lowerBound};
    return SafeArrayCreate(vt, 1, &bound);
}

TEST_F(SafeArrayTest, CreateDescribesEachElementType) {
    struct Case {
        VARTYPE vt;
        ULONG cbElements;
        USHORT features;
    } cases[] = {
        {VT_VARIANT, sizeof(VARIANT), FADF_VARIANT | FADF_HAVEVARTYPE},
        {VT_BSTR, sizeof(BSTR), FADF_BSTR | FADF_HAVEVARTYPE},
        {VT_DISPATCH, sizeof(IDispatch*), FADF_DISPATCH | FADF_HAVEIID},
        {VT_UNKNOWN, sizeof(IUnknown*), FADF_UNKNOWN | FADF_HAVEIID},
        {VT_I4, 4, FADF_HAVEVARTYPE},
        {VT_I2, 2, FADF_HAVEVARTYPE},
        {VT_BOOL, 2, FADF_HAVEVARTYPE},
        {VT_UI1, 1, FADF_HAVEVARTYPE},
        {VT_R8, 8, FADF_HAVEVARTYPE},
        {VT_I8, 8, FADF_HAVEVARTYPE},
        {VT_ERROR, 4, FADF_HAVEVARTYPE},
    };
    for (const Case& c : cases) {
        // Names the element type in each failure of the round, as all rows share the same checks.
        SCOPED_TRACE(testing::Message() << "vt " << c.vt);
        SAFEARRAY* array = OneDimension(c.vt, 4);
        ASSERT_NE(array, nullptr);
        EXPECT_EQ(array->cDims, 1);
        EXPECT_EQ(array->cbElements, c.cbElements);
        // Compared for equality, so an extra flag fails too. Interface arrays carry FADF_HAVEIID
        // in place of FADF_HAVEVARTYPE, because they store an interface id instead of a type.
        EXPECT_EQ(array->fFeatures, c.features);
        EXPECT_EQ(array->cLocks, 0u);
        EXPECT_EQ(SafeArrayGetDim(array), 1u);
        VARTYPE vt = VT_EMPTY;
        // Has to work for the interface rows as well, where the type follows from the feature
        // flags.
        EXPECT_EQ(SafeArrayGetVartype(array, &vt), S_OK);
        EXPECT_EQ(vt, c.vt);
        // Every element starts as zero: VT_EMPTY, null strings and interfaces.
        std::vector<unsigned char> zeros(4 * c.cbElements, 0);
        // Covers all four elements: for VT_I2 that is 4 times 2, or 8 bytes. Destroying a new
        // array relies on these zeros, since it clears elements that no one has set.
        EXPECT_EQ(std::memcmp(array->pvData, zeros.data(), zeros.size()), 0);
        EXPECT_EQ(SafeArrayDestroy(array), S_OK);
    }
}

TEST_F(SafeArrayTest, CreateRefusesWhatItCannotMake) {
    SAFEARRAYBOUND bound{3, 0};
    const std::size_t before = platform::ole::LiveSafeArrayCount();
    EXPECT_EQ(SafeArrayCreate(VT_EMPTY, 1, &bound), nullptr);
    EXPECT_EQ(SafeArrayCreate(VT_NULL, 1, &bound), nullptr);
    EXPECT_EQ(SafeArrayCreate(0x0FFF, 1, &bound), nullptr);
    // An element type may not be a reference to something the array does not own.
    EXPECT_EQ(SafeArrayCreate(VT_VARIANT | VT_BYREF, 1, &bound), nullptr);
    // No dimensions, and in the next call no bounds to read: both are refused before anything is
    // allocated.
    EXPECT_EQ(SafeArrayCreate(VT_VARIANT, 0, &bound), nullptr);
    EXPECT_EQ(SafeArrayCreate(VT_VARIANT, 1, nullptr), nullptr);
    // Two dimensions of 4294967295 give nearly 2^64 elements, so multiplying by the size of a
    // VARIANT overflows even 64 bits. A wrapped product would produce a small block for a huge
    // array.
    SAFEARRAYBOUND huge[2] = {{0xFFFFFFFFu, 0}, {0xFFFFFFFFu, 0}};
    // Wine 8 makes this one, its byte count overflowing; the system answers
    // null for an array it cannot make.
    if (!oletest::UnderWine()) {
        EXPECT_EQ(SafeArrayCreate(VT_VARIANT, 2, huge), nullptr);
    }
    // A refused creation must not be counted as a live array.
    EXPECT_EQ(platform::ole::LiveSafeArrayCount(), before);
}

TEST_F(SafeArrayTest, FailureHookMakesCreateAndCopyFail) {
    // Made before the hook is switched on, as there would be nothing to copy otherwise.
    SAFEARRAY* original = OneDimension(VT_I4, 2);
    platform::ole::SetSafeArrayCreateFailure(true);
    EXPECT_EQ(OneDimension(VT_VARIANT, 11), nullptr);
    // Starts as a non-null pointer, to show that the failed copy sets its output to null and does
    // not leave the old value.
    SAFEARRAY* copy = original;
    EXPECT_EQ(SafeArrayCopy(original, &copy), E_OUTOFMEMORY);
    EXPECT_EQ(copy, nullptr);
    // The hook stays on until it is switched off, so leaving it on would make later creations fail
    // too.
    platform::ole::SetSafeArrayCreateFailure(false);
    SAFEARRAY* again = OneDimension(VT_VARIANT, 11);
    EXPECT_NE(again, nullptr);
    SafeArrayDestroy(again);
    SafeArrayDestroy(original);
}

TEST_F(SafeArrayTest, LiveCountFollowsCreateCopyAndDestroy) {
    // Counts are compared with this start value and not with zero, so arrays alive elsewhere do
    // not matter.
    const std::size_t before = platform::ole::LiveSafeArrayCount();
    SAFEARRAY* array = OneDimension(VT_I4, 3);
    SAFEARRAY* copy = nullptr;
    ASSERT_EQ(SafeArrayCopy(array, &copy), S_OK);
    // A copy counts as an array of its own, beside the one it was made from.
    EXPECT_EQ(platform::ole::LiveSafeArrayCount(), before + platform::ole::Arrays(2));
    SafeArrayDestroy(array);
    SafeArrayDestroy(copy);
    EXPECT_EQ(platform::ole::LiveSafeArrayCount(), before);
}

TEST_F(SafeArrayTest, BoundsPerDimensionInTheOrderGiven) {
    // The upper bound is lower + count - 1: {3, -2} runs from -2 to 0, and {0, 5} ends at 4, below
    // its start.
    SAFEARRAYBOUND bounds[3] = {{11, 1}, {3, -2}, {0, 5}};
    SAFEARRAY* array = SafeArrayCreate(VT_VARIANT, 3, bounds);
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(SafeArrayGetDim(array), 3u);
    struct Expected {
        UINT dim;
        LONG lower, upper;
    } expected[] = {{1, 1, 11}, {2, -2, 0}, {3, 5, 4}};  // an empty dimension ends one below its start
    for (const Expected& e : expected) {
        // 99 is none of the expected bounds, so a call that wrote nothing would be noticed.
        LONG lower = 99, upper = 99;
        EXPECT_EQ(SafeArrayGetLBound(array, e.dim, &lower), S_OK);
        EXPECT_EQ(SafeArrayGetUBound(array, e.dim, &upper), S_OK);
        EXPECT_EQ(lower, e.lower) << "dimension " << e.dim;
        EXPECT_EQ(upper, e.upper) << "dimension " << e.dim;
    }
    LONG value = 99;
    // Dimensions are numbered from 1, so 0 and 4 are the nearest numbers outside an array of
    // three.
    EXPECT_EQ(SafeArrayGetLBound(array, 0, &value), DISP_E_BADINDEX);
    EXPECT_EQ(SafeArrayGetUBound(array, 4, &value), DISP_E_BADINDEX);
    // Neither failed call touched the output.
    EXPECT_EQ(value, 99);
    EXPECT_EQ(SafeArrayGetLBound(array, 1, nullptr), E_INVALIDARG);
    EXPECT_EQ(SafeArrayGetUBound(nullptr, 1, &value), E_INVALIDARG);
    EXPECT_EQ(SafeArrayDestroy(array), S_OK);
}

TEST_F(SafeArrayTest, PutAndGetPlainValuesWithinTheBounds) {
    // Three elements from -1, so the valid indices are -1, 0 and 1.
    SAFEARRAY* array = OneDimension(VT_I4, 3, -1);
    for (LONG index = -1; index <= 1; ++index) {
        // Stores 99, 100 and 101, a different value for each place.
        LONG value = 100 + index;
        EXPECT_EQ(SafeArrayPutElement(array, &index, &value), S_OK);
    }
    for (LONG index = -1; index <= 1; ++index) {
        LONG value = 0;
        EXPECT_EQ(SafeArrayGetElement(array, &index, &value), S_OK);
        EXPECT_EQ(value, 100 + index);
    }
    // The place in memory is the index minus the lower bound: -1 - (-1) = 0, which holds 100 - 1 =
    // 99.
    EXPECT_EQ(static_cast<LONG*>(array->pvData)[0], 99);
    // Element calls may lock the array while they work, but must not leave it locked, or it could
    // not be destroyed.
    EXPECT_EQ(array->cLocks, 0u);
    SafeArrayDestroy(array);
}

TEST_F(SafeArrayTest, IndexOutsideTheBoundsIsBadIndex) {
    // Valid indices are 1 to 2 in the first dimension and 0 to 2 in the second.
    SAFEARRAYBOUND bounds[2] = {{2, 1}, {3, 0}};
    SAFEARRAY* array = SafeArrayCreate(VT_I4, 2, bounds);
    LONG value = 7;
    // One step outside each end of each dimension, then the extremes of LONG. Subtracting the
    // lower bound 1 from INT32_MIN overflows a signed 32-bit value, so the range check has to
    // survive that.
    const LONG badIndices[][2] = {{0, 0}, {3, 0}, {1, -1}, {1, 3}, {INT32_MIN, 0}, {INT32_MAX, 2}};
    for (const auto& indices : badIndices) {
        // A modifiable copy, because the functions take a plain LONG pointer.
        LONG copy[2] = {indices[0], indices[1]};
        EXPECT_EQ(SafeArrayPutElement(array, copy, &value), DISP_E_BADINDEX) << copy[0] << "," << copy[1];
        EXPECT_EQ(SafeArrayGetElement(array, copy, &value), DISP_E_BADINDEX) << copy[0] << "," << copy[1];
    }
    // The failed reads left the caller's value alone.
    EXPECT_EQ(value, 7);
    SafeArrayDestroy(array);
}

TEST_F(SafeArrayTest, FirstDimensionVariesFastestInMemory) {
    SAFEARRAYBOUND bounds[2] = {{2, 0}, {3, 10}};
    SAFEARRAY* array = SafeArrayCreate(VT_I4, 2, bounds);
    for (LONG j = 10; j < 13; ++j) {
        for (LONG i = 0; i < 2; ++i) {
            // The index of the first dimension comes first, the same order as in bounds.
            LONG indices[2] = {i, j};
            LONG value = i * 100 + j;
            ASSERT_EQ(SafeArrayPutElement(array, indices, &value), S_OK);
        }
    }
    void* data = nullptr;
    ASSERT_EQ(SafeArrayAccessData(array, &data), S_OK);
    const LONG* values = static_cast<LONG*>(data);
    // An element sits at i + 2 * (j - 10): for i = 1 and j = 11 that is place 3, holding 1 * 100 +
    // 11 = 111.
    const LONG expected[] = {10, 110, 11, 111, 12, 112};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(values[k], expected[k]) << "at " << k;
    // Gives back the lock made by SafeArrayAccessData; with it in place the final destroy would be
    // refused.
    SafeArrayUnaccessData(array);
    // The last element, at 1 + 2 * 2 = 5, read back through the API to confirm that it uses the
    // same layout.
    LONG indices[2] = {1, 12};
    LONG value = 0;
    EXPECT_EQ(SafeArrayGetElement(array, indices, &value), S_OK);
    EXPECT_EQ(value, 112);
    SafeArrayDestroy(array);
}

TEST_F(SafeArrayTest, VariantElementsAreCopiedInAndOut) {
    CountingDispatch dispatch;
    SAFEARRAY* array = OneDimension(VT_VARIANT, 2);
    VARIANT text;
    VariantInit(&text);
    text.vt = VT_BSTR;
    text.bstrVal = SysAllocString(OLESTR("номер"));
    VARIANT reference;
    VariantInit(&reference);
    reference.vt = VT_DISPATCH;
    // Borrows dispatch without an AddRef, so this variant must not be cleared.
    reference.pdispVal = &dispatch;

    LONG index = 0;
    ASSERT_EQ(SafeArrayPutElement(array, &index, &text), S_OK);
    index = 1;
    ASSERT_EQ(SafeArrayPutElement(array, &index, &reference), S_OK);
    // One reference is the test's and one the array's own, added by the put.
    EXPECT_EQ(dispatch.References(), 2u);
    const VARIANT* stored = static_cast<VARIANT*>(array->pvData);
    // The array has another string with the same text, which is why the original can be cleared
    // next.
    EXPECT_NE(stored[0].bstrVal, text.bstrVal);
    VariantClear(&text);  // the array keeps its own copy
    EXPECT_EQ(OleText(stored[0].bstrVal), OLESTR("номер"));

    VARIANT out;  // caller-owned memory, not initialised
    // Fills the variant with rubbish. The get has to overwrite it without clearing it first, as
    // clearing would treat these bytes as something to free.
    std::memset(&out, 0xAB, sizeof out);
    index = 0;
    ASSERT_EQ(SafeArrayGetElement(array, &index, &out), S_OK);
    ASSERT_EQ(out.vt, VT_BSTR);
    EXPECT_NE(out.bstrVal, stored[0].bstrVal);
    EXPECT_EQ(OleText(out.bstrVal), OLESTR("номер"));
    VariantClear(&out);
    index = 1;
    ASSERT_EQ(SafeArrayGetElement(array, &index, &out), S_OK);
    EXPECT_EQ(out.pdispVal, &dispatch);
    // The test, the array and out have one reference each; clearing out brings it back to 2.
    EXPECT_EQ(dispatch.References(), 3u);
    VariantClear(&out);

    // Putting over an element releases what it held.
    VARIANT number;
    VariantInit(&number);
    number.vt = VT_I4;
    number.lVal = 4;
    // Replaces the object at index 1 by a number, so the array's reference goes now, before the
    // array does.
    ASSERT_EQ(SafeArrayPutElement(array, &index, &number), S_OK);
    EXPECT_EQ(dispatch.References(), 1u);
    EXPECT_EQ(SafeArrayDestroy(array), S_OK);
}

TEST_F(SafeArrayTest, StringElementsAreCopiesOfTheirOwn) {
    SAFEARRAY* array = OneDimension(VT_BSTR, 2);
    BSTR text = SysAllocString(OLESTR("один"));
    LONG index = 0;
    ASSERT_EQ(SafeArrayPutElement(array, &index, text), S_OK);  // a BSTR goes as itself, not by address
    BSTR* stored = static_cast<BSTR*>(array->pvData);
    ASSERT_NE(stored[0], nullptr);
    EXPECT_NE(stored[0], text);
    // Freed before the read below, so the text that comes back can only be from the array's copy.
    SysFreeString(text);
    BSTR out = nullptr;
    // Unlike the put, the get takes the address of a BSTR, and what it stores there is the
    // caller's to free.
    ASSERT_EQ(SafeArrayGetElement(array, &index, &out), S_OK);
    EXPECT_NE(out, stored[0]);
    EXPECT_EQ(OleText(out), OLESTR("один"));
    SysFreeString(out);

    // A null BSTR is a legitimate element and replaces the text.
    ASSERT_EQ(SafeArrayPutElement(array, &index, nullptr), S_OK);
    if (oletest::UnderWine()) {
        EXPECT_EQ(SysStringLen(stored[0]), 0u) << "Wine 8 stores an empty string: the same text";
    } else {
        EXPECT_EQ(stored[0], nullptr);
    }
    EXPECT_EQ(SafeArrayDestroy(array), S_OK);
}

TEST_F(SafeArrayTest, InterfaceElementsHoldOneReferenceEach) {
    CountingDispatch first, second;
    CountingUnknown unknown;
    SAFEARRAY* dispatches = OneDimension(VT_DISPATCH, 1);
    SAFEARRAY* unknowns = OneDimension(VT_UNKNOWN, 1);
    LONG index = 0;
    // The cast matters because the parameter is a void pointer: the function takes it for an
    // interface pointer, and no conversion to the base would be made on the way.
    ASSERT_EQ(SafeArrayPutElement(dispatches, &index, static_cast<IDispatch*>(&first)), S_OK);
    ASSERT_EQ(SafeArrayPutElement(unknowns, &index, static_cast<IUnknown*>(&unknown)), S_OK);
    EXPECT_EQ(first.References(), 2u);
    EXPECT_EQ(unknown.References(), 2u);
    // Putting second into the place of first adds one reference and drops the other: first goes
    // from 2 to 1, second from 1 to 2.
    ASSERT_EQ(SafeArrayPutElement(dispatches, &index, static_cast<IDispatch*>(&second)), S_OK);
    EXPECT_EQ(first.References(), 1u);
    EXPECT_EQ(second.References(), 2u);

    IDispatch* out = nullptr;
    ASSERT_EQ(SafeArrayGetElement(dispatches, &index, &out), S_OK);
    EXPECT_EQ(out, &second);
    EXPECT_EQ(second.References(), 3u);
    // Gives back the reference that the get added for the caller, 3 down to 2.
    out->Release();

    EXPECT_EQ(SafeArrayDestroy(dispatches), S_OK);
    EXPECT_EQ(SafeArrayDestroy(unknowns), S_OK);
    // Destroying the array dropped its reference; what remains is the one the object started with.
    EXPECT_EQ(second.References(), 1u);
    EXPECT_EQ(unknown.References(), 1u);
}

TEST_F(SafeArrayTest, DestroyClearsNestedArrays) {
    CountingDispatch dispatch;
    SAFEARRAY* inner = OneDimension(VT_VARIANT, 1);
    // Elements are filled directly here, without SafeArrayPutElement, so the ownership that a put
    // would arrange is arranged by hand.
    VARIANT* innerElement = static_cast<VARIANT*>(inner->pvData);
    innerElement->vt = VT_DISPATCH;
    innerElement->pdispVal = &dispatch;
    // This reference is for the array, which will release it when destroyed.
    dispatch.AddRef();
    SAFEARRAY* outer = OneDimension(VT_VARIANT, 2);
    VARIANT* outerElement = static_cast<VARIANT*>(outer->pvData);
    outerElement[0].vt = VT_ARRAY | VT_VARIANT;
    // The outer array takes over the inner one, so the test does not destroy inner itself.
    outerElement[0].parray = inner;
    outerElement[1].vt = VT_BSTR;
    outerElement[1].bstrVal = SysAllocString(OLESTR("nested"));
    EXPECT_EQ(SafeArrayDestroy(outer), S_OK);
    // Destroying outer cleared its element, which destroyed inner, which released dispatch: 2 down
    // to 1.
    EXPECT_EQ(dispatch.References(), 1u);
}

TEST_F(SafeArrayTest, DestroyOfNullSucceeds) {
    // Lets cleanup code pass on a pointer that was never filled.
    EXPECT_EQ(SafeArrayDestroy(nullptr), S_OK);
}

TEST_F(SafeArrayTest, LockedArrayCannotBeDestroyed) {
    SAFEARRAY* array = OneDimension(VT_BSTR, 1);
    LONG index = 0;
    BSTR text = SysAllocString(OLESTR("locked"));
    SafeArrayPutElement(array, &index, text);
    SysFreeString(text);
    // Locks nest: two calls need two unlocks before the array can go.
    ASSERT_EQ(SafeArrayLock(array), S_OK);
    ASSERT_EQ(SafeArrayLock(array), S_OK);
    EXPECT_EQ(array->cLocks, 2u);
    // A refused destroy must leave the elements and the count as they are, since the holder of the
    // lock may still be reading.
    EXPECT_EQ(SafeArrayDestroy(array), DISP_E_ARRAYISLOCKED);
    ASSERT_EQ(SafeArrayUnlock(array), S_OK);
    EXPECT_EQ(SafeArrayDestroy(array), DISP_E_ARRAYISLOCKED);
    ASSERT_EQ(SafeArrayUnlock(array), S_OK);
    // An unlock without a lock is an error and must not take the count below zero; the destroy
    // that follows would be refused if it wrapped around.
    EXPECT_EQ(SafeArrayUnlock(array), E_UNEXPECTED);
    EXPECT_EQ(SafeArrayDestroy(array), S_OK);
}

TEST_F(SafeArrayTest, AccessDataLocksUntilUnaccess) {
    SAFEARRAY* array = OneDimension(VT_I2, 4);
    void* data = nullptr;
    ASSERT_EQ(SafeArrayAccessData(array, &data), S_OK);
    EXPECT_EQ(data, array->pvData);
    // The pointer stays good for as long as this lock is held.
    EXPECT_EQ(array->cLocks, 1u);
    EXPECT_EQ(SafeArrayDestroy(array), DISP_E_ARRAYISLOCKED);
    EXPECT_EQ(SafeArrayUnaccessData(array), S_OK);
    EXPECT_EQ(array->cLocks, 0u);
    EXPECT_EQ(SafeArrayUnaccessData(array), E_UNEXPECTED);
    // The failed call must not keep a lock, for the caller has no data to give back; the destroy
    // below would show it.
    EXPECT_EQ(SafeArrayAccessData(array, nullptr), E_INVALIDARG);
    EXPECT_EQ(SafeArrayDestroy(array), S_OK);
}

TEST_F(SafeArrayTest, CopyIsDeep) {
    CountingDispatch dispatch;
    // Two elements starting at 1, times one element at -3, so the array has two elements in all.
    SAFEARRAYBOUND bounds[2] = {{2, 1}, {1, -3}};
    SAFEARRAY* array = SafeArrayCreate(VT_VARIANT, 2, bounds);
    VARIANT* elements = static_cast<VARIANT*>(array->pvData);
    elements[0].vt = VT_BSTR;
    elements[0].bstrVal = SysAllocString(OLESTR("first"));
    elements[1].vt = VT_DISPATCH;
    elements[1].pdispVal = &dispatch;
    // Written straight into the element, so the array's reference has to be added by hand.
    dispatch.AddRef();

    SAFEARRAY* copy = nullptr;
    ASSERT_EQ(SafeArrayCopy(array, &copy), S_OK);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, array);
    EXPECT_EQ(copy->cDims, 2);
    EXPECT_EQ(copy->fFeatures, array->fFeatures);
    LONG lower = 0, upper = 0;
    // Checks another end in each dimension: the second starts at -3, and the first ends at 1 + 2 -
    // 1 = 2.
    SafeArrayGetLBound(copy, 2, &lower);
    SafeArrayGetUBound(copy, 1, &upper);
    EXPECT_EQ(lower, -3);
    EXPECT_EQ(upper, 2);
    const VARIANT* copied = static_cast<VARIANT*>(copy->pvData);
    EXPECT_NE(copied[0].bstrVal, elements[0].bstrVal);
    EXPECT_EQ(OleText(copied[0].bstrVal), OLESTR("first"));
    EXPECT_EQ(copied[1].pdispVal, &dispatch);
    // The test, the array and the copy have one each: interfaces are shared by reference, while
    // strings are duplicated.
    EXPECT_EQ(dispatch.References(), 3u);

    SafeArrayDestroy(array);
    // The copy's string is read again after its source is gone, which would fail if the two shared
    // memory.
    EXPECT_EQ(OleText(copied[0].bstrVal), OLESTR("first"));
    SafeArrayDestroy(copy);
    EXPECT_EQ(dispatch.References(), 1u);
}

TEST_F(SafeArrayTest, CopyOfPlainAndStringArrays) {
    SAFEARRAY* numbers = OneDimension(VT_I4, 3);
    SAFEARRAY* texts = OneDimension(VT_BSTR, 2);
    // Sets the third number directly, which is fine for plain values since there is nothing to
    // own.
    static_cast<LONG*>(numbers->pvData)[2] = -5;
    LONG index = 1;
    BSTR two = SysAllocString(OLESTR("two"));
    SafeArrayPutElement(texts, &index, two);
    SysFreeString(two);

    SAFEARRAY* numbersCopy = nullptr;
    SAFEARRAY* textsCopy = nullptr;
    ASSERT_EQ(SafeArrayCopy(numbers, &numbersCopy), S_OK);
    ASSERT_EQ(SafeArrayCopy(texts, &textsCopy), S_OK);
    EXPECT_EQ(static_cast<LONG*>(numbersCopy->pvData)[2], -5);
    BSTR* copiedTexts = static_cast<BSTR*>(textsCopy->pvData);
    // The element that was not set stays null in the copy and does not become an empty string.
    EXPECT_EQ(copiedTexts[0], nullptr);
    EXPECT_NE(copiedTexts[1], static_cast<BSTR*>(texts->pvData)[1]);
    EXPECT_EQ(OleText(copiedTexts[1]), OLESTR("two"));
    for (SAFEARRAY* a : {numbers, texts, numbersCopy, textsCopy}) SafeArrayDestroy(a);
}

TEST_F(SafeArrayTest, CopyOfNullGivesNullAndNullOutputIsRefused) {
    // A non-null start value, so that null afterwards shows the call wrote it. Copying no array
    // counts as success.
    SAFEARRAY* out = reinterpret_cast<SAFEARRAY*>(0x1);
    EXPECT_EQ(SafeArrayCopy(nullptr, &out), S_OK);
    EXPECT_EQ(out, nullptr);
    SAFEARRAY* array = OneDimension(VT_I4, 1);
    EXPECT_EQ(SafeArrayCopy(array, nullptr), E_INVALIDARG);
    SafeArrayDestroy(array);
}

TEST_F(SafeArrayTest, NullArgumentsAreRefused) {
    SAFEARRAY* array = OneDimension(VT_I4, 1);
    LONG index = 0;
    LONG value = 0;
    // Not initialized, as it goes only to a call that is refused and is not read afterwards.
    VARTYPE vt;
    // In this group the other arguments are good, so the refusal is due to the one null.
    EXPECT_EQ(SafeArrayPutElement(nullptr, &index, &value), E_INVALIDARG);
    EXPECT_EQ(SafeArrayPutElement(array, nullptr, &value), E_INVALIDARG);
#ifndef _WIN32
    // Our layer refuses a null value for an array of plain values; the system
    // documents none (Wine 8 faults).
    EXPECT_EQ(SafeArrayPutElement(array, &index, nullptr), E_INVALIDARG);
#endif
    EXPECT_EQ(SafeArrayGetElement(nullptr, &index, &value), E_INVALIDARG);
    EXPECT_EQ(SafeArrayGetElement(array, nullptr, &value), E_INVALIDARG);
    EXPECT_EQ(SafeArrayGetElement(array, &index, nullptr), E_INVALIDARG);
    EXPECT_EQ(SafeArrayGetVartype(nullptr, &vt), E_INVALIDARG);
    EXPECT_EQ(SafeArrayGetVartype(array, nullptr), E_INVALIDARG);
    // Returns a number and not an HRESULT, so zero dimensions is its way to answer for null.
    EXPECT_EQ(SafeArrayGetDim(nullptr), 0u);
    EXPECT_EQ(SafeArrayLock(nullptr), E_INVALIDARG);
    EXPECT_EQ(SafeArrayUnlock(nullptr), E_INVALIDARG);
    EXPECT_EQ(SafeArrayAccessData(nullptr, nullptr), E_INVALIDARG);
    // None of the refused calls left the array locked.
    EXPECT_EQ(array->cLocks, 0u);
    SafeArrayDestroy(array);
}

TEST_F(SafeArrayTest, EmptyArrayHasNoElementsToReach) {
    SAFEARRAY* array = OneDimension(VT_VARIANT, 0);
    ASSERT_NE(array, nullptr);
    // Equal to the lower bound, yet still outside: with no elements the upper bound is -1.
    LONG index = 0;
    VARIANT out;
    EXPECT_EQ(SafeArrayGetElement(array, &index, &out), DISP_E_BADINDEX);
    SAFEARRAY* copy = nullptr;
    // Copying an array without elements gives another such array, not null, and it has to be
    // destroyed on its own.
    EXPECT_EQ(SafeArrayCopy(array, &copy), S_OK);
    EXPECT_EQ(SafeArrayDestroy(copy), S_OK);
    EXPECT_EQ(SafeArrayDestroy(array), S_OK);
}

}  // namespace
