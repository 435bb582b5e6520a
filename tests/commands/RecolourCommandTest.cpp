/*
 * Checks the command that recolours slides: it builds a selection from the typed text, reads the
 * background list and makes its change, then reads the text list and makes that change. One change
 * is a chain of six host calls ending in a colour put, so a run makes twelve, six or no calls. The
 * list readers are callbacks that note the state of the host when they are called, which lets the
 * tests prove the order of the steps. Object and array counts show how long the command holds what
 * it obtained.
 */
#include "commands/RecolourCommand.h"
#include "tests/support/LeakGuard.h"

#include "automation/LateBoundCall.h"
#include "recolour/SlideNumbers.h"
#include "tests/support/CaseName.h"
#include "tests/support/CommandChains.h"
#include "tests/support/OleCounts.h"
#include "tests/support/RecordingHost.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>
#include <vector>

namespace {

using testhost::CallKind;
using testhost::Failure;
using testhost::HostCall;
using testhost::LoggedValue;

// One list's index as the command reads it, with a note of when it was read:
// the host calls made and the arrays alive at that moment.
struct IndexList {
    // Starts at no selection, so a test that leaves a list alone gets no change from it.
    int index = -1;
    int reads = 0;
    std::size_t invokesAtRead = 0;
    std::size_t arraysAtRead = 0;
};

// Holds the host, the application and the two lists that the tests set before calling Recolour.
// Its checks after each test also cover runs that ended in an exception: whatever the chain had
// obtained by then must have been released.
class RecolourCommandTest : public testing::Test {
protected:
    void SetUp() override {
        app_ = host_.NewApp();
        appId_ = host_.IdOf(app_.Get().pdispVal);
        // Counts the objects alive whenever an entry takes its colour.
        host_.Node("ColorEntry").AddHandlerMember("RGB", [this](const HostCall&, VARIANT*, EXCEPINFO*) {
            // The count includes the application, so it is never below one here.
            liveAtPut_.push_back(host_.LiveObjects());
            return S_OK;
        });
    }

    void TearDown() override {
        // Everything the commands obtained is gone; only the application remains.
        EXPECT_EQ(host_.LiveObjects(), 1u);
        EXPECT_EQ(host_.RefCount(appId_), 1u);
        app_.Clear();
        EXPECT_EQ(host_.LiveObjects(), 0u);
        // The switch lies outside the fixture and would outlive the test, so it is put back even
        // if a test stopped early.
        platform::ole::SetSafeArrayCreateFailure(false);
        leaks_.ExpectNoneLeft();
    }

    // The returned reader refers to the list and the fixture rather than copying them, so both
    // must outlive it. It takes its notes when the command calls it, not when it is created.
    ReadItemIndex Reader(IndexList& list) {
        return [this, &list] {
            ++list.reads;
            list.invokesAtRead = host_.Invokes().size();
            list.arraysAtRead = platform::ole::LiveSafeArrayCount();
            return list.index;
        };
    }

    // Passes the readers on without calling them; when, and whether, each list is read is up to
    // the command.
    void Recolour(std::string_view text) { RecolourSlides(app_, text, Reader(background_), Reader(text_)); }

    testhost::RecordingHost host_;
    Variant app_;
    int appId_ = 0;
    IndexList background_;
    IndexList text_;
    // One entry for each colour put, in order.
    std::vector<std::size_t> liveAtPut_;
    // Its Arrays() value is the baseline to which the tests add the arrays they expect to be
    // alive.
    const testhost::LeakGuard leaks_;
};

// Checks the type as well as the value, since the same number in another variant type would be a
// different argument to the host.
void ExpectInt(const LoggedValue& value, LONG expected) {
    EXPECT_EQ(value.vt, VT_I4);
    EXPECT_EQ(value.intValue, expected);
}

// The six invokes of one entry change, starting at invokes[first]: members,
// forms, arguments (the entry change of CommandChains.h), and each made on
// the object that the one before returned.
void ExpectChain(const std::vector<HostCall>& invokes, std::size_t first, int appId, LONG entry, LONG colour,
                 const std::vector<LONG>& slides) {
    const std::vector<testhost::ChainStep>& steps = testhost::EntryChangeChain();
    // A failed ASSERT leaves only this helper and the calling test goes on. The two size checks
    // protect the indexing below, which reaches invokes[first + 5].
    ASSERT_EQ(steps.size(), 6u);
    ASSERT_GE(invokes.size(), first + 6);
    for (std::size_t s = 0; s < 6; ++s) {
        const HostCall& call = invokes[first + s];
        SCOPED_TRACE(testing::Message() << "entry " << entry << ", call " << s + 1 << " " << steps[s].member);
        EXPECT_EQ(call.object, steps[s].object);
        EXPECT_EQ(call.member, steps[s].member);
        EXPECT_EQ(call.flags, steps[s].flags);
        EXPECT_EQ(call.cArgs, steps[s].args);
        // The rule is stated twice, by position and by the shared chain table, so a change to
        // either alone shows up.
        EXPECT_EQ(call.resultNull, s == 5) << "a result is taken by every call but the put";
        EXPECT_EQ(call.resultNull, !steps[s].resultTaken);
        if (s == 5) {
            EXPECT_EQ(call.cNamedArgs, 1u);
            EXPECT_EQ(call.namedArgs, std::vector<DISPID>{DISPID_PROPERTYPUT});
        } else {
            EXPECT_EQ(call.cNamedArgs, 0u);
        }
    }
    // Each chain starts from the application, and every later call goes to a new object.
    EXPECT_EQ(invokes[first].objectId, appId);
    // Compares each call with the one just before it: a repeated id would mean that a step was
    // made on the same object instead of on the returned one.
    for (std::size_t s = 1; s < 6; ++s) EXPECT_NE(invokes[first + s].objectId, invokes[first + s - 1].objectId);

    const LoggedValue& selection = invokes[first + 2].args.at(0);
    EXPECT_EQ(selection.vt, VT_ARRAY | VT_VARIANT) << "the selection goes as itself, not by reference";
    EXPECT_EQ(selection.byref, nullptr);
    EXPECT_NE(selection.array, nullptr);
    EXPECT_EQ(selection.lowerBound, 0);
    // The array has a fixed length of 11 and the unused tail stays empty. For slides {3, 1},
    // element 0 is 3, element 1 is 1, and elements 2 to 10 are VT_EMPTY; the numbers keep the
    // order in which they were typed.
    ASSERT_EQ(selection.elements.size(), 11u);
    for (std::size_t k = 0; k < 11; ++k) {
        SCOPED_TRACE(testing::Message() << "element " << k);
        if (k < slides.size()) {
            ExpectInt(selection.elements[k], slides[k]);
        } else {
            EXPECT_EQ(selection.elements[k].vt, VT_EMPTY);
        }
    }
    // The fifth call picks the entry and the sixth, the put, carries the colour.
    ExpectInt(invokes[first + 4].args.at(0), entry);
    ExpectInt(invokes[first + 5].args.at(0), colour);
}

// Which lists are set, and the entry changes that makes: entry and colour, in order.
struct ListsCase {
    int background;
    int text;
    // Entry 1 belongs to the background list and entry 2 to the text list. A list whose index is
    // passed over adds no pair, so the length is 0, 1 or 2.
    std::vector<std::pair<LONG, LONG>> changes;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter of a
// failing case.
void PrintTo(const ListsCase& c, std::ostream* out) {
    *out << "indices " << c.background << ", " << c.text;
}

// -1 is no selection; anything outside 0 to 4 is passed over as unsigned.
const ListsCase kListsCases[] = {
    {2, 4, {{1, 0x00FF0000}, {2, 0x00FFFFFF}}},
    {1, 1, {{1, 0x00008000}, {2, 0x00008000}}},
    {0, 3, {{1, 0x000000FF}, {2, 0}}},
    {4, -1, {{1, 0x00FFFFFF}}},
    {-1, 0, {{2, 0x000000FF}}},
    {5, 3, {{2, 0}}},
    {-1, -1, {}},
    {5, 5, {}},
    {INT_MIN, INT_MAX, {}},
    {-2, 1000, {}},
};

class RecolourCommandLists : public RecolourCommandTest, public testing::WithParamInterface<ListsCase> {};

TEST_P(RecolourCommandLists, MakesTwelveSixOrNoCallsByWhichListsAreSet) {
    const ListsCase& c = GetParam();
    SCOPED_TRACE(testing::Message() << "indices " << c.background << ", " << c.text);
    host_.ClearLog();
    liveAtPut_.clear();
    // Assigning from braces resets the whole struct, so the read counters return to zero along
    // with the new index.
    background_ = {c.background};
    text_ = {c.text};
    Recolour("3,1");

    const std::vector<HostCall> invokes = host_.Invokes();
    // Must hold before the fixed positions below are used: two changes give 12 calls, so
    // invokes[8] and invokes[11] exist.
    ASSERT_EQ(invokes.size(), 6 * c.changes.size());
    EXPECT_EQ(host_.Lookups().size(), invokes.size()) << "each call looks its name up again";
    // The chains lie end to end: the first starts at call 0, the second at call 6.
    for (std::size_t n = 0; n < c.changes.size(); ++n)
        ExpectChain(invokes, 6 * n, appId_, c.changes[n].first, c.changes[n].second, {3, 1});
    if (c.changes.size() == 2) {
        EXPECT_EQ(invokes[2].args[0].array, invokes[8].args[0].array) << "one selection serves both changes";
        // Starts at 1 because call 0 of both chains goes to the application. The later calls must
        // use objects fetched afresh for the second change.
        for (std::size_t s = 1; s < 6; ++s) EXPECT_NE(invokes[s].objectId, invokes[6 + s].objectId);
    }

    // Both lists read once: the background first, the text only after its change.
    EXPECT_EQ(background_.reads, 1);
    EXPECT_EQ(text_.reads, 1);
    EXPECT_EQ(background_.invokesAtRead, 0u);
    // A first change to entry 2 means that the background was passed over. For indices -1 and 0
    // the text list is then read with no calls made; for 2 and 4 it is read after six.
    const bool backgroundChanged = !c.changes.empty() && c.changes[0].first == 1;
    EXPECT_EQ(text_.invokesAtRead, backgroundChanged ? 6u : 0u);
    EXPECT_EQ(background_.arraysAtRead, leaks_.Arrays() + platform::ole::Arrays(1))
        << "the selection exists before a list is read";

    // Nothing released before the command ends: one application and five objects a change.
    std::vector<std::size_t> expectedLive;
    // Five calls of a chain return an object and the put returns none. The first put thus sees 1 +
    // 5 = 6 live objects, and the second sees 11 because the first chain is still held.
    for (std::size_t n = 1; n <= c.changes.size(); ++n) expectedLive.push_back(1 + 5 * n);
    EXPECT_EQ(liveAtPut_, expectedLive);
    EXPECT_EQ(host_.LiveObjects(), 1u);
    EXPECT_EQ(platform::ole::LiveSafeArrayCount(), leaks_.Arrays());
}

INSTANTIATE_TEST_SUITE_P(EachPairOfIndices, RecolourCommandLists, testing::ValuesIn(kListsCases),
                         [](const testing::TestParamInfo<ListsCase>& info) {
                             // GoogleTest allows no minus sign in a test name, so -2 becomes
                             // "minus 2" before DescriptionName turns it into a name. The sign is
                             // cut from the text rather than by negating the number, which would
                             // overflow for INT_MIN.
                             const auto index = [](int n) {
                                 return testhost::DescriptionName(n < 0 ? "minus " + std::to_string(n).substr(1)
                                                                        : std::to_string(n));
                             };
                             return "Background" + index(info.param.background) + "Text" + index(info.param.text);
                         });

TEST_F(RecolourCommandTest, SendsEachColourOfTheTable) {
    // The same colours as in the cases above, written in decimal: 32768 is 0x00008000 and 16711680
    // is 0x00FF0000. The position is the list index.
    const LONG sent[] = {255, 32768, 16711680, 0, 16777215};
    for (int index = 0; index < 5; ++index) {
        SCOPED_TRACE(testing::Message() << "index " << index);
        host_.ClearLog();
        // Both lists get the same index, so one run checks the colour in both puts: call 5 ends
        // the background chain and call 11 the text chain.
        background_ = {index};
        text_ = {index};
        Recolour("1");
        const std::vector<HostCall> invokes = host_.Invokes();
        ASSERT_EQ(invokes.size(), 12u);
        ExpectInt(invokes[5].args.at(0), sent[index]);
        ExpectInt(invokes[11].args.at(0), sent[index]);
    }
}

TEST_F(RecolourCommandTest, PassesTheSelectionArrayItselfToRange) {
    // A Range that notes the arrays alive during the call: a duplicate would show as a second one.
    Variant range = CallFor(Get(Get(app_, "ActivePresentation"), "Slides"), "Range", {Variant::FromInt(1)});
    std::vector<std::size_t> arraysDuringRange;
    host_.Node("Slides").AddHandlerMember("Range", [&](const HostCall&, VARIANT* result, EXCEPINFO*) {
        arraysDuringRange.push_back(platform::ole::LiveSafeArrayCount());
        // The copy adds a reference for the caller to release, while the test keeps its own; both
        // changes therefore receive the same Range.
        return VariantCopy(result, &range.Get());
    });
    // Fetching the Range above was itself logged, and those calls would shift the positions
    // checked below.
    host_.ClearLog();
    background_ = {0};
    text_ = {1};
    Recolour("");

    EXPECT_EQ(arraysDuringRange, (std::vector<std::size_t>{leaks_.Arrays() + platform::ole::Arrays(1),
                                                           leaks_.Arrays() + platform::ole::Arrays(1)}));
    const std::vector<HostCall> invokes = host_.Invokes();
    ASSERT_EQ(invokes.size(), 12u);
    // Range is the third call of a chain, hence positions 2 and 2 + 6. It is called even though no
    // element of the selection is filled.
    for (std::size_t at : {2u, 8u}) {
        const LoggedValue& selection = invokes[at].args.at(0);
        EXPECT_EQ(selection.vt, VT_ARRAY | VT_VARIANT);
        ASSERT_EQ(selection.elements.size(), 11u);
        for (const LoggedValue& element : selection.elements) EXPECT_EQ(element.vt, VT_EMPTY);
    }
    EXPECT_EQ(invokes[2].args[0].array, invokes[8].args[0].array);
    // The test's own reference must be gone by TearDown, which expects the application to be the
    // only live object.
    range.Clear();
}

TEST_F(RecolourCommandTest, ResultThatIsNoObjectFailsTheNextCall) {
    // The call itself succeeds with an integer, so it is logged as the fourth; the fifth has no
    // object to go to and fails before reaching the host.
    host_.FailMember("ColorScheme", Failure::ResultInt(7));
    background_ = {0};
    text_ = {0};
    EXPECT_THROW(Recolour("1"), EVariantInvalidOpError);
    EXPECT_EQ(host_.InvokedMembers(),
              (std::vector<std::string>{"ActivePresentation", "Slides", "Range", "ColorScheme"}));
    // The exception leaves during the background change, so the command never gets as far as the
    // text list.
    EXPECT_EQ(text_.reads, 0);
}

// The selection comes first: its failures are reported without a host call or a list read.
TEST_F(RecolourCommandTest, TextThatDoesNotBuildMakesNoHostCall) {
    // The rows cover a part that is not a number, a trailing blank that is not trimmed, an empty
    // part, twelve numbers where eleven fit, and valid text whose array cannot be created.
    const struct {
        std::string_view text;
        std::string message;
        bool arrayFails;
    } cases[] = {
        {"1,x", "'x' is not a valid integer value", false},
        {"1 ", "'1 ' is not a valid integer value", false},
        {",", "'' is not a valid integer value", false},
        {"1,2,3,4,5,6,7,8,9,10,11,12", "No more than 11 slide numbers can be given", false},
        {"1,2", "Error creating variant or safe array", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "text '" << c.text << "'");
        platform::ole::SetSafeArrayCreateFailure(c.arrayFails);
        // Both indices are valid, so accepted text would lead to calls; an empty log is then due
        // to the selection alone.
        background_ = {2};
        text_ = {4};
        EXPECT_TRUE(testhost::ThrowsWithMessage<Exception>([&] { Recolour(c.text); }, c.message));
        // Switched back at once so that the failure covers only this run and not the checks or the
        // next row.
        platform::ole::SetSafeArrayCreateFailure(false);
        EXPECT_TRUE(host_.Calls().empty());
        EXPECT_EQ(background_.reads, 0);
        EXPECT_EQ(text_.reads, 0);
    }
}

// Without a started host: the text is still checked first, then the first call made fails.
TEST(RecolourWithoutHost, ReportsTheFirstFailure) {
    const Variant noHost;
    // With "1,x" and index 0 both the text and the host would fail, and the text's message wins.
    // With "1" and indices 0 and 2 the background change fails before the text list is read,
    // giving 0 reads; with -1 and 2 the background is passed over and the text change fails after
    // 1 read. If both indices are passed over, no call is made and the absent host goes unnoticed.
    const struct {
        std::string_view text;
        int background;
        int text2;
        const char* message;  // nullptr: no failure
        int textReads;
    } cases[] = {
        {"1,x", 0, 0, "'x' is not a valid integer value", 0},
        {"1,x", -1, -1, "'x' is not a valid integer value", 0},
        {"1", 0, 2, "Invalid variant operation", 0},
        {"1", -1, 2, "Invalid variant operation", 1},
        {"1", -1, -1, nullptr, 1},
        {"", 7, -1, nullptr, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "text '" << c.text << "', indices " << c.background << ", " << c.text2);
        // Counted per row, as this test has no fixture to do it.
        int textReads = 0;
        const auto run = [&] {
            RecolourSlides(
                noHost, c.text, [&] { return c.background; },
                [&] {
                    ++textReads;
                    return c.text2;
                });
        };
        if (c.message) {
            EXPECT_TRUE(testhost::ThrowsWithMessage<Exception>(run, c.message));
        } else {
            EXPECT_NO_THROW(run());
        }
        EXPECT_EQ(textReads, c.textReads);
        // A failed run must not have put anything into the caller's variant.
        EXPECT_TRUE(noHost.IsEmpty());
    }
}

}  // namespace
