// What the system's COM does as well as our layer: the values of the interface
// identifiers, each thread's own count of CoInitialize calls, and ComApartment,
// which balances each CoInitialize that succeeded and no other.
#include "platform/ole/ComApartment.h"
#include "platform/ole/OleAutomation.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <thread>
#include <utility>

namespace {

// No test here registers this class, so creating it cannot succeed. The error code then shows
// which check came first.
constexpr CLSID kUnregisteredClsid = {0x5A1DE000, 0x00FF, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0xFF}};

// Missing trailing bytes of d4 would compare as zero; more than eight would run past Data4.
bool SameGuid(const GUID& guid, DWORD d1, WORD d2, WORD d3, std::initializer_list<BYTE> d4) {
    GUID expected{d1, d2, d3, {}};
    int i = 0;
    for (BYTE b : d4) expected.Data4[i++] = b;
    return IsEqualGUID(guid, expected);
}

TEST(InterfaceIdentifiers, HaveTheSystemsValues) {
    EXPECT_TRUE(SameGuid(IID_NULL, 0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(SameGuid(IID_IUnknown, 0, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}));
    EXPECT_TRUE(SameGuid(IID_IDispatch, 0x00020400, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}));
    EXPECT_TRUE(SameGuid(IID_ITypeInfo, 0x00020401, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}));
    EXPECT_FALSE(IsEqualIID(IID_IUnknown, IID_IDispatch));
}

// A new thread starts with a count of zero, whatever the main thread has done. Three opens and two
// closes leave 1, so the fourth CoInitialize still answers S_FALSE and makes it 2. Two more closes
// reach 0, and the next call answers S_OK again.
TEST(CoInitializeCount, FirstCallOpensLaterCallsAreBalanced) {
    std::thread([] {
        EXPECT_EQ(CoInitialize(nullptr), S_OK);
        EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
        EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
        CoUninitialize();
        CoUninitialize();
        EXPECT_EQ(CoInitialize(nullptr), S_FALSE) << "one CoUninitialize is still owed";
        CoUninitialize();
        CoUninitialize();
        EXPECT_EQ(CoInitialize(nullptr), S_OK) << "every call was balanced";
        CoUninitialize();
    }).join();
}

// Surplus CoUninitialize calls must not push the count below zero, or the CoInitialize after them
// would no longer be the one that opens the apartment.
TEST(CoInitializeCount, UninitializeWithoutInitializeDoesNothing) {
    std::thread([] {
        CoUninitialize();
        CoUninitialize();
        EXPECT_EQ(CoInitialize(nullptr), S_OK);
        CoUninitialize();
        // A junk pointer that is not null shows that the failing call itself clears the output.
        void* object = reinterpret_cast<void*>(0x1);
        EXPECT_EQ(CoCreateInstance(kUnregisteredClsid, nullptr, CLSCTX_ALL, IID_IDispatch, &object),
                  CO_E_NOTINITIALIZED);
        EXPECT_EQ(object, nullptr);
    }).join();
}

// The main thread keeps its apartment open while the other thread finds its own still closed.
// Results leave the thread by reference and are read after join. The main thread opened twice, so
// it closes twice at the end.
TEST(CoInitializeCount, EachThreadHasItsOwn) {
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    HRESULT onOtherThread = E_FAIL;
    HRESULT createWithoutInit = S_OK;
    std::thread([&] {
        void* object = nullptr;
        createWithoutInit = CoCreateInstance(kUnregisteredClsid, nullptr, CLSCTX_ALL, IID_IDispatch, &object);
        onOtherThread = CoInitialize(nullptr);
        CoUninitialize();
    }).join();
    EXPECT_EQ(createWithoutInit, CO_E_NOTINITIALIZED);
    EXPECT_EQ(onOtherThread, S_OK);
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
    CoUninitialize();
    CoUninitialize();
}

// Whether the thread's apartment is open, asked the one way the system
// allows: CoInitialize answers S_FALSE then. The call is balanced at once.
bool ApartmentOpen() {
    // On a closed thread this probe opens the apartment for a moment and gets S_OK; closing it
    // again leaves the count as it was.
    const HRESULT result = CoInitialize(nullptr);
    if (SUCCEEDED(result)) CoUninitialize();
    return result == S_FALSE;
}

TEST(ComApartment, OpensTheThreadsApartmentAndClosesItWhenItGoes) {
    std::thread([] {
        {
            const ComApartment apartment;
            EXPECT_EQ(apartment.Result(), S_OK);
            EXPECT_TRUE(apartment.Opened());
            EXPECT_TRUE(ApartmentOpen());
        }
        EXPECT_FALSE(ApartmentOpen()) << "closed when it went";
    }).join();
}

// The count goes from 1 to 2 with the inner object and back to 1 when it ends. S_FALSE is a
// success too and must be balanced, or the thread would stay open after the outer one.
TEST(ComApartment, ANestedOneBalancesItsOwnSuccess) {
    std::thread([] {
        const ComApartment outer;
        {
            const ComApartment inner;
            EXPECT_EQ(inner.Result(), S_FALSE);
            EXPECT_TRUE(inner.Opened());
        }
        EXPECT_TRUE(ApartmentOpen()) << "the outer one still holds it open";
    }).join();
}

// After first.Close the count is 0, and second raises it to 1. The move carries that one debt to
// moved, so closing second and first again must leave the count at 1.
TEST(ComApartment, CloseEndsItsDebtEarlyAndAMoveHandsItOver) {
    std::thread([] {
        ComApartment first;
        first.Close();
        EXPECT_FALSE(first.Opened());
        EXPECT_FALSE(ApartmentOpen()) << "closed by Close";

        ComApartment second;
        const ComApartment moved(std::move(second));
        EXPECT_FALSE(second.Opened());
        EXPECT_TRUE(moved.Opened());
        second.Close();
        first.Close();
        EXPECT_TRUE(ApartmentOpen()) << "neither one that owes nothing closes the apartment another holds";
    }).join();
}

#ifdef _WIN32
TEST(ComApartment, OneThatFailedToOpenClosesNothing) {
    std::thread([] {
        // The thread is multithreaded first, so the apartment's request for a different mode is
        // refused with RPC_E_CHANGED_MODE.
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        {
            const ComApartment apartment;
            EXPECT_EQ(apartment.Result(), RPC_E_CHANGED_MODE);
            EXPECT_FALSE(apartment.Opened());
        }
        EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_FALSE) << "the thread's own is still open";
        // Two closes: one for the opening call and one for the S_FALSE check, which also raised
        // the count.
        CoUninitialize();
        CoUninitialize();
    }).join();
}
#endif

}  // namespace
