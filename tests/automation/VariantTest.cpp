/*
 * Checks who owns what a Variant holds by watching the host's reference counts and the number of
 * live SAFEARRAYs, not the Variant alone. A dispatch pointer gains a reference on copy and keeps
 * the one it has on move, while an array is duplicated on copy. Two of the tests close an inner
 * scope before the final count, so a missed release shows there. The last test takes a raw VARIANT
 * out through Detach and back in through Receive, with the live object count as witness.
 */
#include "automation/Variant.h"

#include "tests/support/OleCounts.h"
#include "tests/support/RecordingHost.h"

#include <gtest/gtest.h>

namespace {

// Numbers the elements from 1 while the indices start at 0, so a count of 3 gives 1, 2, 3 and
// index 2 holds 3. SafeArrayPutElement copies the element, and the caller must take over or
// destroy the returned array.
SAFEARRAY* MakeIntArray(LONG count) {
    SAFEARRAYBOUND bound{static_cast<ULONG>(count), 0};
    SAFEARRAY* array = SafeArrayCreate(VT_VARIANT, 1, &bound);
    for (LONG i = 0; i < count; ++i) {
        Variant element = Variant::FromInt(i + 1);
        SafeArrayPutElement(array, &i, &element.Get());
    }
    return array;
}

TEST(Variant, MadeEmptyAndScalarsCarryTheirValue) {
    Variant empty;
    EXPECT_TRUE(empty.IsEmpty());

    Variant number = Variant::FromInt(-7);
    EXPECT_EQ(number.Type(), VT_I4);
    EXPECT_EQ(number.Get().lVal, -7);

    EXPECT_EQ(Variant::FromBool(true).Get().boolVal, VARIANT_TRUE);
    EXPECT_EQ(Variant::FromBool(false).Get().boolVal, VARIANT_FALSE);
    EXPECT_EQ(Variant::FromBool(true).Type(), VT_BOOL);
}

TEST(Variant, CopyAddsAReferenceAndEachOwnerReleasesOne) {
    testhost::RecordingHost host;
    {
        Variant app = host.NewApp();
        const int id = host.IdOf(app.Get().pdispVal);
        {
            Variant copy(app);
            EXPECT_EQ(copy.Get().pdispVal, app.Get().pdispVal);
            EXPECT_EQ(host.RefCount(id), 2u);
        }
        EXPECT_EQ(host.RefCount(id), 1u);

        Variant moved(std::move(app));
        EXPECT_TRUE(app.IsEmpty());
        EXPECT_EQ(host.RefCount(id), 1u);

        Variant assigned = Variant::FromInt(1);
        assigned = moved;
        EXPECT_EQ(host.RefCount(id), 2u);
        const Variant& alias = assigned;
        assigned = alias;  // self-assignment keeps the payload
        EXPECT_EQ(assigned.Type(), VT_DISPATCH);
        EXPECT_EQ(host.RefCount(id), 2u);
        assigned.Clear();
        EXPECT_TRUE(assigned.IsEmpty());
        EXPECT_EQ(host.RefCount(id), 1u);
    }
    EXPECT_EQ(host.LiveObjects(), 0u);
}

TEST(Variant, ArrayIsOwnedDeepCopiedAndDestroyed) {
    const std::size_t arraysBefore = platform::ole::LiveSafeArrayCount();
    {
        Variant selection = Variant::AttachArray(VT_VARIANT, MakeIntArray(3));
        EXPECT_EQ(selection.Type(), VT_ARRAY | VT_VARIANT);
        EXPECT_EQ(platform::ole::LiveSafeArrayCount(), arraysBefore + platform::ole::Arrays(1));

        Variant copy(selection);
        EXPECT_NE(copy.Get().parray, selection.Get().parray);
        EXPECT_EQ(platform::ole::LiveSafeArrayCount(), arraysBefore + platform::ole::Arrays(2));
        LONG index = 2;
        Variant element;
        ASSERT_EQ(SafeArrayGetElement(copy.Get().parray, &index, element.Receive()), S_OK);
        EXPECT_EQ(element.Get().lVal, 3);
    }
    EXPECT_EQ(platform::ole::LiveSafeArrayCount(), arraysBefore);
}

TEST(Variant, DetachHandsOverAndReceiveClearsFirst) {
    testhost::RecordingHost host;
    Variant app = host.NewApp();
    // From here raw holds the only reference, and nothing releases it until owner takes it over.
    VARIANT raw = app.Detach();
    EXPECT_TRUE(app.IsEmpty());
    EXPECT_EQ(host.LiveObjects(), 1u);
    Variant owner;
    *owner.Receive() = raw;
    EXPECT_EQ(owner.Type(), VT_DISPATCH);
    owner.Receive();
    EXPECT_TRUE(owner.IsEmpty());
    EXPECT_EQ(host.LiveObjects(), 0u);
}

}  // namespace
