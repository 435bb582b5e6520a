// The ownership toolkit: the one owner template and its aliases give back
// exactly what they hold, once, on every way out; a move hands it over; only
// a COM reference is copied, by AddRef.
#include "platform/ole/OleOwners.h"
#include "platform/ole/UniqueOwner.h"
#include "tests/ole/TestObjects.h"

#ifdef _WIN32
#include "platform/ole/WindowsOwners.h"
#else
#include "platform/ole/PosixOwners.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#endif

#include <gtest/gtest.h>

#include <type_traits>
#include <utility>
#include <vector>

namespace {

using oletest::CountingDispatch;
using oletest::LeakCheckedTest;

// A handle-like value whose closes are recorded: 0 is nothing.
std::vector<int> closed;
// Appends in call order, so the list shows which values were closed, how often and in what
// sequence. It is noexcept because owners call it from their destructors.
void RecordClose(int value) noexcept {
    closed.push_back(value);
}
using Recorded = UniqueAny<int, RecordClose>;

class UniqueOwnerTest : public testing::Test {
protected:
    // The list is global and would otherwise still hold the closes of the test before.
    void SetUp() override { closed.clear(); }
};

TEST_F(UniqueOwnerTest, GivesBackWhatItHoldsOnceWhenItGoes) {
    {
        // Both owners are const: nothing but their destruction at the brace can close a value.
        const Recorded empty;
        EXPECT_FALSE(empty);
        const Recorded held(7);
        EXPECT_TRUE(held);
        EXPECT_EQ(held.Get(), 7);
    }
    EXPECT_EQ(closed, std::vector<int>{7}) << "nothing is closed for the empty owner";
}

TEST_F(UniqueOwnerTest, AMoveHandsTheValueOverAndLeavesTheSourceEmpty) {
    Recorded source(3);
    Recorded moved(std::move(source));
    // An emptied source has nothing to close when it goes, which is what keeps 3 from being closed
    // twice.
    EXPECT_FALSE(source);
    EXPECT_EQ(moved.Get(), 3);

    Recorded target(4);
    // The target held 4, so the assignment has to close that before or while it takes over 3.
    target = std::move(moved);
    EXPECT_EQ(closed, std::vector<int>{4}) << "the value the target held goes";
    EXPECT_EQ(target.Get(), 3);
    EXPECT_FALSE(moved);

    // Going through a reference makes this a self-move without the compiler seeing one and
    // warning. An owner that closed its old value first would lose 3 here.
    auto& same = target;
    target = std::move(same);
    EXPECT_EQ(target.Get(), 3) << "a move onto itself keeps the value";
    EXPECT_EQ(closed, std::vector<int>{4});
}

TEST_F(UniqueOwnerTest, ResetPutDetachAndSwap) {
    Recorded owner(1);
    // Closes 1, then holds 2.
    owner.Reset(2);
    EXPECT_EQ(closed, std::vector<int>{1});
    *owner.Put() = 5;
    EXPECT_EQ(closed, (std::vector<int>{1, 2})) << "Put gives back the old value before the call fills it";
    EXPECT_EQ(owner.Get(), 5);

    Recorded other(6);
    // A swap exchanges the two values and closes neither, so the list stays as it was.
    owner.Swap(other);
    EXPECT_EQ(owner.Get(), 6);
    EXPECT_EQ(other.Get(), 5);

    // After Detach the owner is empty, so the Reset below finds nothing to close. The 5 in other
    // is closed at the end of the test, after the last check.
    EXPECT_EQ(owner.Detach(), 6);
    EXPECT_FALSE(owner);
    owner.Reset();
    EXPECT_EQ(closed, (std::vector<int>{1, 2})) << "a detached value is the caller's";
}

// These are checks at compile time: a copied owner would give the same resource back twice,
// whereas a copied COM reference adds a count of its own.
TEST(UniqueOwnerKinds, OnlyAComReferenceIsCopied) {
    static_assert(!std::is_copy_constructible_v<Recorded> && !std::is_copy_assignable_v<Recorded>);
    static_assert(!std::is_copy_constructible_v<Bstr> && !std::is_copy_constructible_v<UniqueVariant>);
    static_assert(!std::is_copy_constructible_v<ApartmentClose> && !std::is_copy_constructible_v<ArrayAccess>);
    static_assert(std::is_copy_constructible_v<ComRef<IDispatch>> && std::is_copy_assignable_v<ComRef<IDispatch>>);
    // Moves that cannot throw let a std::vector move such owners when it grows.
    static_assert(std::is_nothrow_move_constructible_v<Bstr> && std::is_nothrow_move_assignable_v<UniqueVariant>);
#ifdef _WIN32
    static_assert(!std::is_copy_constructible_v<UniqueHkey> && !std::is_copy_constructible_v<UniqueHandle> &&
                  !std::is_copy_constructible_v<UniqueMappedView>);
#endif
    // If the file compiles, the test has passed; this gives it something to run.
    SUCCEED();
}

// Brings in the leak check that the string tests below depend on, since they have no reference
// count to look at.
class OleOwnersTest : public LeakCheckedTest {};

TEST_F(OleOwnersTest, ComRefCopiesByAddRefAndReleasesEachReferenceOnce) {
    // Lives on the stack and starts with one reference, so its count can still be read after it
    // has dropped to zero.
    CountingDispatch dispatch;
    {
        ComRef<IDispatch> first(&dispatch);  // takes over the reference it was made with
        ComRef<IDispatch> copy(first);
        EXPECT_EQ(dispatch.References(), 2u);
        ComRef<IDispatch> assigned;
        // assigned was empty, so there is nothing to release and the count goes from 2 to 3.
        assigned = copy;
        EXPECT_EQ(dispatch.References(), 3u);
        // The self-assignment is made through a reference. Releasing before adding would be
        // dangerous here if this were the last reference.
        auto& alias = assigned;
        assigned = alias;
        EXPECT_EQ(dispatch.References(), 3u) << "a copy onto itself neither adds nor drops one";
        // Takes over the reference that copy had, so the count stays at 3 and copy has none to
        // release.
        const ComRef<IDispatch> moved(std::move(copy));
        EXPECT_EQ(dispatch.References(), 3u);
        EXPECT_EQ(moved.operator->(), &dispatch);
    }
    // first, assigned and moved release one reference each, 3 down to 0; a release by the emptied
    // copy would be one too many.
    EXPECT_EQ(dispatch.References(), 0u);
}

TEST_F(OleOwnersTest, ComRefPutReleasesWhatItHeldAndDetachHandsItOn) {
    CountingDispatch held;
    CountingDispatch next;
    ComRef<IDispatch> reference(&held);
    // The old reference is released before the slot is handed out, so a call that writes to the
    // slot cannot overwrite and lose it.
    void** slot = reference.PutVoid();
    EXPECT_EQ(held.References(), 0u);
    EXPECT_EQ(*slot, nullptr);
    *slot = static_cast<IDispatch*>(&next);
    // Detach empties the owner without a release, which is why the test releases the reference by
    // hand at the end.
    IDispatch* detached = reference.Detach();
    EXPECT_EQ(detached, &next);
    EXPECT_EQ(next.References(), 1u) << "the detached reference is the caller's";
    detached->Release();
}

TEST_F(OleOwnersTest, BstrFreesItsString) {
    Bstr text(SysAllocString(OLESTR("slides")));
    ASSERT_TRUE(text);
    // Six characters; SysStringLen counts units, not bytes.
    EXPECT_EQ(SysStringLen(text.Get()), 6u);
    // From here moved owns the first string, and Put below has to free it before the second one is
    // stored.
    Bstr moved = std::move(text);
    *moved.Put() = SysAllocString(OLESTR("again"));
    // The fixture's leak check: both strings are gone by its end.
}

TEST_F(OleOwnersTest, UniqueVariantIsEmptyWhenMadeAndClearsWhatItHolds) {
    CountingDispatch dispatch;
    {
        UniqueVariant value;
        EXPECT_EQ(value.Get().vt, VT_EMPTY);
        EXPECT_FALSE(value);
        VARIANT* slot = value.Put();
        V_VT(slot) = VT_DISPATCH;
        // There is no AddRef: the variant takes over the one reference that dispatch started with.
        V_DISPATCH(slot) = &dispatch;
        EXPECT_TRUE(value);
        // The contents change owner without a copy, so the count stays at 1 and the source is left
        // as VT_EMPTY.
        UniqueVariant moved(std::move(value));
        EXPECT_EQ(value.Get().vt, VT_EMPTY);
        EXPECT_EQ(dispatch.References(), 1u);
    }
    EXPECT_EQ(dispatch.References(), 0u);
}

TEST_F(OleOwnersTest, UniqueExcepInfoFreesTheStringsACallLeftInIt) {
    UniqueExcepInfo info;
    EXPECT_FALSE(info);
    // Filled in through the raw structure, the way a failing Invoke leaves its strings to the
    // caller.
    info.AddressOf()->bstrDescription = SysAllocString(OLESTR("No slides."));
    info.AddressOf()->bstrHelpFile = SysAllocString(OLESTR("help.chm"));
    EXPECT_TRUE(info);
    UniqueExcepInfo moved(std::move(info));
    EXPECT_FALSE(info);
    // A field that was not set stays null through the move, and SysFreeString accepts null.
    EXPECT_EQ(moved.Get().bstrSource, nullptr);
    // The fixture's leak check: both strings are gone by its end, once.
}

TEST_F(OleOwnersTest, ArrayAccessLetsTheDataGoWhenItGoes) {
    SAFEARRAYBOUND bound{3, 0};
    SAFEARRAY* array = SafeArrayCreate(VT_I4, 1, &bound);
    ASSERT_NE(array, nullptr);
    {
        void* data = nullptr;
        ASSERT_EQ(SafeArrayAccessData(array, &data), S_OK);
        // Takes over the lock that SafeArrayAccessData has just made and gives it back when it
        // goes.
        const ArrayAccess access(array);
        // The refusal leaves the array whole, so it can be destroyed after the block.
        EXPECT_EQ(SafeArrayDestroy(array), DISP_E_ARRAYISLOCKED) << "held open while the owner lives";
    }
    EXPECT_EQ(SafeArrayDestroy(array), S_OK);
}

#ifdef _WIN32
TEST(WindowsOwners, CloseWhatTheyHold) {
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(event, nullptr);
    DWORD flags = 0;
    {
        const UniqueHandle handle(event);
        EXPECT_TRUE(GetHandleInformation(handle.Get(), &flags));
    }
    // The raw value kept in event allows asking the system about the handle after its owner has
    // closed it.
    EXPECT_FALSE(GetHandleInformation(event, &flags)) << "the handle is closed";

    // Some Windows calls report failure as INVALID_HANDLE_VALUE, while the owner takes null for
    // nothing. The conversion keeps such a failure from looking like a held handle.
    EXPECT_EQ(HandleOrNull(INVALID_HANDLE_VALUE), nullptr);
    EXPECT_FALSE(UniqueHandle(HandleOrNull(INVALID_HANDLE_VALUE)));

    UniqueHkey key;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, key.Put()), ERROR_SUCCESS);
    // A plain copy of the value, to try the key once the owner has closed it.
    const HKEY raw = key.Get();
    key.Reset();
    DWORD subkeys = 0;
    EXPECT_NE(RegQueryInfoKeyW(raw, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr),
              ERROR_SUCCESS)
        << "the key is closed";

    // INVALID_HANDLE_VALUE is no failure here: it asks for a mapping of 16 bytes backed by the
    // page file.
    const UniqueHandle mapping(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 16, nullptr));
    ASSERT_TRUE(mapping);
    UniqueMappedView view(MapViewOfFile(mapping.Get(), FILE_MAP_WRITE, 0, 0, 16));
    ASSERT_TRUE(view);
    MEMORY_BASIC_INFORMATION memory{};
    const void* address = view.Get();
    view.Reset();
    // VirtualQuery answers the number of bytes it wrote, so zero would mean that memory was not
    // filled in.
    ASSERT_NE(VirtualQuery(address, &memory, sizeof memory), 0u);
    EXPECT_EQ(memory.State, static_cast<DWORD>(MEM_FREE)) << "the view is unmapped";
}

TEST(WindowsOwners, AThreadTimerIsKilledWhenItsOwnerGoes) {
    UINT_PTR id = 0;
    {
        // Without a window the system picks the id. The period of 60000 ms keeps the timer from
        // firing during the test.
        const UniqueThreadTimer timer(SetTimer(nullptr, 0, 60000, nullptr));
        ASSERT_TRUE(timer);
        id = timer.Get();
    }
    EXPECT_FALSE(KillTimer(nullptr, id)) << "the timer is killed already";
}
#else
TEST(PosixOwners, ADescriptorIsClosedWhenItsOwnerGoes) {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    {
        const UniqueFd readEnd(pipeEnds[0]), writeEnd(pipeEnds[1]);
        // F_GETFD changes nothing and fails with -1 on a closed descriptor, which makes it a probe
        // for both states.
        EXPECT_NE(fcntl(readEnd.Get(), F_GETFD), -1);
    }
    // pipeEnds still has the plain numbers, and nothing was opened since that could have reused
    // them.
    EXPECT_EQ(fcntl(pipeEnds[0], F_GETFD), -1) << "the read end is closed";
    EXPECT_EQ(fcntl(pipeEnds[1], F_GETFD), -1) << "the write end is closed";
}

TEST(PosixOwners, AStreamIsClosedWithItsDescriptor) {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const UniqueFd readEnd(pipeEnds[0]);
    {
        // The stream takes over the descriptor, so this end gets no UniqueFd, which would close it
        // a second time.
        const UniqueFile stream(fdopen(pipeEnds[1], "w"));
        ASSERT_TRUE(stream);
    }
    EXPECT_EQ(fcntl(pipeEnds[1], F_GETFD), -1) << "the stream's descriptor is closed";
    char byte = 0;
    // read answers 0 once no write end is open; with one still open it would block.
    EXPECT_EQ(read(readEnd.Get(), &byte, 1), 0) << "the reader sees the end";
}

TEST(PosixOwners, ACommandsStreamAnswersItsStatusOnce) {
    struct Case {
        const char* command;
        const char* output;
        int status;
    };
    // The last row shows that output and exit status both arrive from one command.
    constexpr Case kCases[] = {{"exit 0", "", 0}, {"exit 3", "", 3}, {"echo said; exit 7", "said\n", 7}};
    for (const Case& c : kCases) {
        UniquePipeStream stream(popen(c.command, "r"));
        ASSERT_TRUE(stream) << c.command;
        std::string output;
        // ch is an int so that EOF stays distinct from a byte of 0xFF. Reading to the end also
        // lets the command finish writing before its stream is closed.
        for (int ch = std::fgetc(stream.Get()); ch != EOF; ch = std::fgetc(stream.Get()))
            output += static_cast<char>(ch);
        EXPECT_EQ(output, c.output) << c.command;
        // This is a wait status, not the exit code: 3 comes out of it through WEXITSTATUS, and
        // that is valid only after WIFEXITED.
        const int status = CloseAndWait(stream);
        EXPECT_TRUE(WIFEXITED(status)) << c.command;
        EXPECT_EQ(WEXITSTATUS(status), c.status) << c.command;
        EXPECT_FALSE(stream) << c.command << ": closed";
        // The first call left the stream empty, so the second answers -1 without waiting for or
        // closing anything.
        EXPECT_EQ(CloseAndWait(stream), -1) << c.command << ": a second close has nothing to answer";
    }
}
#endif

}  // namespace
