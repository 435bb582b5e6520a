/*
 * Drives LateBoundCall and its short forms Get, Call, CallFor and Put against a recording host,
 * which logs name lookups and invokes and can be told to answer a chosen one differently. The
 * tests look at what crosses to the host, at what the destination holds afterwards, and at the
 * exception type and text that a failure turns into. Where a test first has to walk to an object,
 * it clears the log, so that only the call under test is read back. The fixture counts objects and
 * allocations around every test, so a reference kept too long fails even a test that checks
 * something else.
 */
#include "automation/LateBoundCall.h"

#include "automation/OleErrors.h"
#include "tests/support/CaseName.h"
#include "tests/support/LeakGuard.h"
#include "tests/support/RecordingHost.h"
#include "tests/support/SystemText.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using testhost::CallKind;
using testhost::Failure;
using testhost::HostCall;

// A host, its application in a Variant, and the layer's counters at the start,
// so that every test can prove that what it made was released.
class LateBoundCallTest : public ::testing::Test {
protected:
    // The counters restart before the application object is made, so that what it allocates is
    // part of the balance drawn up in TearDown.
    void SetUp() override {
        leaks_.Restart();
        app_ = host_.NewApp();
    }
    // app_ has to be cleared first: it holds a reference of its own, and the host would otherwise
    // still count one live object.
    void TearDown() override {
        app_.Clear();
        EXPECT_EQ(host_.LiveObjects(), 0u) << "a host reference was not released";
        leaks_.ExpectNoneLeft();
    }

    // Uses EXPECT and not ASSERT, since an ASSERT can only stand in a function that returns void.
    // With no invoke logged it returns a blank HostCall, so the caller's own checks fail and
    // nothing reads the front of an empty list.
    HostCall OnlyInvoke() const {
        const auto invokes = host_.Invokes();
        EXPECT_EQ(invokes.size(), 1u);
        return invokes.empty() ? HostCall{} : invokes.front();
    }

    testhost::RecordingHost host_;
    // Declared after host_ and so destroyed before it: the reference goes while the host that made
    // the object still exists.
    Variant app_;
    testhost::LeakGuard leaks_;
};

// Makes a zero-based array of VARIANTs with the numbers at the front and the remaining elements
// VT_EMPTY: {3, 1} with size 11 gives two integers and nine empty elements. There must be no more
// numbers than size. The caller owns the array; the tests hand it to a Variant with AttachArray.
SAFEARRAY* MakeSelection(std::initializer_list<LONG> numbers, LONG size) {
    SAFEARRAYBOUND bound{static_cast<ULONG>(size), 0};
    SAFEARRAY* array = SafeArrayCreate(VT_VARIANT, 1, &bound);
    LONG index = 0;
    for (LONG number : numbers) {
        Variant element = Variant::FromInt(number);
        // SafeArrayPutElement stores a copy, so the local element may go out of scope straight
        // afterwards.
        SafeArrayPutElement(array, &index, &element.Get());
        ++index;
    }
    return array;
}

// ---- The target -------------------------------------------------------------

TEST_F(LateBoundCallTest, TargetThatIsNotAnObjectFailsBeforeAnyHostCall) {
    // A second host whose objects serve as targets, so that its log can show that a refused target
    // was not called either.
    testhost::RecordingHost other;
    struct Case {
        const char* name;
        std::function<Variant()> make;
        bool invalidOp;  // EVariantInvalidOpError, else EOleError
    };
    // Two kinds of refusal: a type other than a plain object reference is an invalid operation,
    // while VT_UNKNOWN and a null VT_DISPATCH have an object type but nothing to call, and give
    // EOleError.
    const Case cases[] = {
        {"VT_EMPTY", [] { return Variant(); }, true},
        {"VT_NULL",
         [] {
             Variant v;
             v.Get().vt = VT_NULL;
             return v;
         },
         true},
        {"VT_I4", [] { return Variant::FromInt(1); }, true},
        {"VT_BOOL", [] { return Variant::FromBool(true); }, true},
        {"VT_ARRAY", [] { return Variant::AttachArray(VT_VARIANT, MakeSelection({1}, 1)); }, true},
        {"VT_DISPATCH | VT_BYREF",
         [&] {
             Variant v;
             // Refers to the pointer inside app_ without taking a reference. A live object is
             // reachable through it, and the call must still refuse it, because the type has to be
             // VT_DISPATCH exactly.
             v.Get().vt = VT_DISPATCH | VT_BYREF;
             v.Get().ppdispVal = &app_.Get().pdispVal;
             return v;
         },
         true},
        {"VT_UNKNOWN", [&] { return Variant::AttachUnknown(other.NewAppDispatch()); }, false},
        {"VT_DISPATCH, null", [] { return Variant::AttachDispatch(nullptr); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Variant target = c.make();
        // Starts with a value in it, so that the check for an empty result proves the failing call
        // cleared the destination.
        Variant result = Variant::FromInt(7);
        const auto call = [&] { LateBoundCall(target, "Presentations", CallForm::Get, {}, &result); };
        if (c.invalidOp) {
            EXPECT_TRUE(testhost::ThrowsWithMessage<EVariantInvalidOpError>(call, "Invalid variant operation"));
        } else {
            EXPECT_TRUE(testhost::Throws<EOleError>(call, [](const EOleError& failure) {
                // Throws also lets derived classes through; comparing the typeid makes sure it is
                // the base class itself, without an error code.
                EXPECT_EQ(typeid(failure), typeid(EOleError));
                EXPECT_EQ(failure.Message(), "Variant does not reference an automation object");
            }));
        }
        EXPECT_TRUE(result.IsEmpty());
        EXPECT_TRUE(host_.Calls().empty());
        EXPECT_TRUE(other.Calls().empty());
    }
    // The fixture's TearDown looks only at host_, so the second host needs its own check. The
    // targets made in the loop are gone by now.
    EXPECT_EQ(other.LiveObjects(), 0u);
}

// ---- What crosses -----------------------------------------------------------

TEST_F(LateBoundCallTest, NameLookupUsesNullIidTheThreadLocaleAndOneName) {
    Variant presentations = Get(app_, "Presentations");
    const auto lookups = host_.Lookups();
    ASSERT_EQ(lookups.size(), 1u);
    EXPECT_EQ(lookups[0].names, std::vector<std::string>{"Presentations"});
    EXPECT_EQ(lookups[0].cNames, 1u);
    EXPECT_TRUE(IsEqualIID(lookups[0].riid, IID_NULL));
    // The lookup carries the thread's locale, whereas the invoke that follows carries locale 0, as
    // the next test checks.
    EXPECT_EQ(lookups[0].lcid, GetThreadLocale());
    EXPECT_EQ(lookups[0].object, "Application");
}

TEST_F(LateBoundCallTest, EachFormCrossesWithItsFlagsAndNamedArguments) {
    struct Case {
        const char* name;
        std::function<void(const Variant&)> call;
        const char* member;
        // A sum of the IDispatch flags: 1 is method, 2 property get and 4 property put. A Get
        // sends 1 + 2 = 3, so the host may answer with either kind of member. CallFor sends 3
        // without arguments but only 1 once it has some.
        WORD flags;
        UINT cArgs;
        // Only a put names its argument: IDispatch wants the new value labelled
        // DISPID_PROPERTYPUT, so cArgs and cNamedArgs are both 1 there.
        std::vector<DISPID> named;
        bool resultTaken;
    };
    const Case cases[] = {
        {"get", [](const Variant& t) { Get(t, "Presentations"); }, "Presentations", 3, 0, {}, true},
        {"call", [](const Variant& t) { Call(t, "Quit"); }, "Quit", 1, 0, {}, false},
        {"call with arguments",
         [](const Variant& t) {
             Call(t, "Quit", {1, 2});
         },
         "Quit",
         1,
         2,
         {},
         false},
        {"call with result",
         [](const Variant& t) { CallFor(t, "Presentations", {1}); },
         "Presentations",
         1,
         1,
         {},
         true},
        {"call with result, no arguments",
         [](const Variant& t) { CallFor(t, "Presentations", {}); },
         "Presentations",
         3,
         0,
         {},
         true},
        {"put", [](const Variant& t) { Put(t, "Visible", true); }, "Visible", 4, 1, {DISPID_PROPERTYPUT}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // OnlyInvoke and the lookup count below both expect a single entry, so the earlier case
        // has to be wiped out first.
        host_.ClearLog();
        c.call(app_);
        const HostCall call = OnlyInvoke();
        EXPECT_EQ(call.member, c.member);
        EXPECT_EQ(call.flags, c.flags);
        EXPECT_EQ(call.cArgs, c.cArgs);
        EXPECT_EQ(call.cNamedArgs, c.named.size());
        EXPECT_EQ(call.namedArgs, c.named);
        // A form that drops the result passes a null pointer for it, so the host can tell that no
        // answer is wanted.
        EXPECT_EQ(call.resultNull, !c.resultTaken);
        EXPECT_TRUE(IsEqualIID(call.riid, IID_NULL));
        EXPECT_EQ(call.lcid, 0u);
        EXPECT_FALSE(call.excepInfoNull);
        EXPECT_TRUE(call.argErrNull);
        EXPECT_EQ(host_.Lookups().size(), 1u) << "the name is looked up on every call";
    }
}

TEST_F(LateBoundCallTest, PutSendsTheBooleanAsVariantTrueOrFalse) {
    for (const bool value : {true, false}) {
        host_.ClearLog();
        Put(app_, "Visible", value);
        const HostCall call = OnlyInvoke();
        ASSERT_EQ(call.args.size(), 1u);
        EXPECT_EQ(call.args[0].vt, VT_BOOL);
        // VARIANT_TRUE is -1, with all 16 bits set, so a C++ true passed on as 1 would fail here.
        EXPECT_EQ(call.args[0].boolValue, value ? VARIANT_TRUE : VARIANT_FALSE);
    }
}

TEST_F(LateBoundCallTest, ArgumentsArriveInReverseOrderWithTheirKinds) {
    const Variant slides = Get(Get(app_, "ActivePresentation"), "Slides");
    const Variant third = Variant::FromInt(99);
    // Walking to Slides took two invokes of its own, which OnlyInvoke would otherwise count.
    host_.ClearLog();
    Call(slides, "Add", {1, true, third});
    const HostCall call = OnlyInvoke();
    // IDispatch takes arguments last first: {1, true, 99} arrives as 99, true, 1, so args[0] is
    // the third argument.
    ASSERT_EQ(call.args.size(), 3u);
    EXPECT_EQ(call.args[0].vt, VT_I4);
    EXPECT_EQ(call.args[0].intValue, 99);
    EXPECT_EQ(call.args[1].vt, VT_BOOL);
    EXPECT_EQ(call.args[1].boolValue, VARIANT_TRUE);
    EXPECT_EQ(call.args[2].vt, VT_I4);
    EXPECT_EQ(call.args[2].intValue, 1);
    EXPECT_EQ(call.object, "Slides");
}

TEST_F(LateBoundCallTest, IntegerArgumentKeepsAll32Bits) {
    // The smallest 32-bit value, written as a subtraction because 2147483648 on its own does not
    // fit an int.
    Put(app_, "Visible", std::int32_t{-2147483647 - 1});
    const HostCall call = OnlyInvoke();
    ASSERT_EQ(call.args.size(), 1u);
    EXPECT_EQ(call.args[0].vt, VT_I4);
    EXPECT_EQ(call.args[0].intValue, -2147483647 - 1);
}

TEST_F(LateBoundCallTest, ArrayArgumentIsTheSameArrayNotByReferenceAndStaysTheCallers) {
    const Variant slides = Get(Get(app_, "ActivePresentation"), "Slides");
    const Variant selection = Variant::AttachArray(VT_VARIANT, MakeSelection({3, 1}, 11));
    SAFEARRAY* const array = selection.Get().parray;
    // Taken once the selection exists, so an equal count after the call means that no copy was
    // left and the array was not destroyed.
    const std::size_t arrays = platform::ole::LiveSafeArrayCount();
    host_.ClearLog();

    const Variant range = CallFor(slides, "Range", {selection});

    const HostCall call = OnlyInvoke();
    ASSERT_EQ(call.args.size(), 1u);
    // The type has no VT_BYREF bit, and the pointer compared next is the caller's own: the array
    // goes across as it is, without a wrapper around it.
    EXPECT_EQ(call.args[0].vt, VT_ARRAY | VT_VARIANT);
    EXPECT_EQ(call.args[0].array, array);
    // All 11 elements cross, not just the two that hold numbers; the host has to deal with the
    // empty ones itself.
    ASSERT_EQ(call.args[0].elements.size(), 11u);
    EXPECT_EQ(call.args[0].elements[0].vt, VT_I4);
    EXPECT_EQ(call.args[0].elements[0].intValue, 3);
    EXPECT_EQ(call.args[0].elements[1].intValue, 1);
    EXPECT_EQ(call.args[0].elements[2].vt, VT_EMPTY);
    EXPECT_EQ(call.flags, DISPATCH_METHOD);
    EXPECT_EQ(selection.Type(), VT_ARRAY | VT_VARIANT);
    // The Variant still owns the array after the call and frees it when it goes out of scope, so
    // the call must not do so.
    EXPECT_EQ(selection.Get().parray, array);
    EXPECT_EQ(platform::ole::LiveSafeArrayCount(), arrays) << "the array was neither copied nor destroyed";
    EXPECT_EQ(range.Type(), VT_DISPATCH);
}

TEST_F(LateBoundCallTest, DispatchArgumentGoesUnchangedWithoutAReference) {
    const Variant presentations = Get(app_, "Presentations");
    const int id = host_.IdOf(presentations.Get().pdispVal);
    host_.ClearLog();
    Call(app_, "Quit", {presentations});
    const HostCall call = OnlyInvoke();
    ASSERT_EQ(call.args.size(), 1u);
    EXPECT_EQ(call.args[0].vt, VT_DISPATCH);
    EXPECT_EQ(call.args[0].object, presentations.Get().punkVal);
    // The one reference is the one presentations holds. The argument was only lent for the length
    // of the call, so nothing may be added to it or released from it.
    EXPECT_EQ(host_.RefCount(id), 1u);
}

TEST_F(LateBoundCallTest, MemberNameCrossesAsUtf16WhateverItsLength) {
    // The narrow text here is UTF-8; the host sees the same characters back.
    // Short names are converted without the heap: lengths either side of
    // that buffer's size, and names whose UTF-8 is longer than their UTF-16.
    std::string cyrillic;
    for (int i = 0; i < 70; ++i) cyrillic += "Ð";  // Ж
    std::string supplementary;
    for (int i = 0; i < 40; ++i) supplementary += "ð";  // two UTF-16 units each
    // The runs of 63, 64 and 65 letters step over the buffer's edge one at a time, where a slip
    // over the closing null would show.
    const std::string names[] = {
        "Pr\xC3\xA4sentation\xE2\x82\xAC",
        std::string(63, 'a'),
        std::string(64, 'b'),
        std::string(65, 'c'),
        std::string(100, 'd'),
        cyrillic,
        supplementary,
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(name.size());
        host_.ClearLog();
        // None of these is a member of the application, so the lookup fails and no invoke follows.
        // The message quotes the name, and the host logs what it received, so the text is checked
        // on both sides of the conversion.
        EXPECT_TRUE(testhost::ThrowsWithMessage<EOleError>([&] { Get(app_, name); },
                                                           "Method '" + name + "' not supported by automation object"));
        ASSERT_EQ(host_.Lookups().size(), 1u);
        EXPECT_EQ(host_.Lookups()[0].names, std::vector<std::string>{name});
        EXPECT_TRUE(host_.Invokes().empty());
    }
}

TEST_F(LateBoundCallTest, ManyArgumentsArriveInReverseOrder) {
    // More arguments than the call keeps on its stack.
    const Variant slides = Get(Get(app_, "ActivePresentation"), "Slides");
    host_.ClearLog();
    Call(slides, "Add", {1, 2, 3, 4, 5, 6, 7});
    const HostCall call = OnlyInvoke();
    ASSERT_EQ(call.cArgs, 7u);
    ASSERT_EQ(call.args.size(), 7u);
    for (std::size_t i = 0; i < call.args.size(); ++i) {
        EXPECT_EQ(call.args[i].vt, VT_I4);
        // With seven arguments, args[0] is 7 and args[6] is 1, the same reversal as for a short
        // list.
        EXPECT_EQ(call.args[i].intValue, static_cast<LONG>(7 - i)) << "rgvarg[" << i << "]";
    }
}

// ---- The result ---------------------------------------------------------------

TEST_F(LateBoundCallTest, ResultHoldsExactlyOneReference) {
    Variant presentations = Get(app_, "Presentations");
    ASSERT_EQ(presentations.Type(), VT_DISPATCH);
    const int id = host_.IdOf(presentations.Get().pdispVal);
    EXPECT_EQ(host_.RefCount(id), 1u);
    // The application and Presentations; once the result is cleared, only the application is left.
    EXPECT_EQ(host_.LiveObjects(), 2u);
    presentations.Clear();
    EXPECT_EQ(host_.LiveObjects(), 1u);
}

TEST_F(LateBoundCallTest, ResultReplacesWhatTheDestinationHeld) {
    Variant result = Get(app_, "Presentations");
    const int first = host_.IdOf(result.Get().pdispVal);
    // The destination still holds Presentations here. Its reference has to be released and not
    // just overwritten, or first would keep a count of 1 and three objects would be alive.
    LateBoundCall(app_, "ActivePresentation", CallForm::Get, {}, &result);
    EXPECT_EQ(host_.RefCount(first), 0u);
    EXPECT_EQ(host_.LiveObjects(), 2u);
    EXPECT_EQ(host_.Invokes().back().member, "ActivePresentation");
}

TEST_F(LateBoundCallTest, DestinationMayBeTheTarget) {
    Variant walk = Get(app_, "ActivePresentation");
    const int presentation = host_.IdOf(walk.Get().pdispVal);
    // Target and destination are one Variant, so the old object must stay alive until the host has
    // answered, and be released only then. Clearing the destination up front would take away the
    // very object the call is made on.
    LateBoundCall(walk, "Slides", CallForm::Get, {}, &walk);
    ASSERT_EQ(walk.Type(), VT_DISPATCH);
    EXPECT_EQ(host_.Invokes().back().object, "Presentation");
    EXPECT_EQ(host_.RefCount(presentation), 0u);
    EXPECT_EQ(host_.LiveObjects(), 2u);
}

TEST_F(LateBoundCallTest, ResultThatIsNotAnObjectFailsTheNextCall) {
    struct Case {
        const char* name;
        // In this test not a failure at all: the first call succeeds, but with a value that cannot
        // serve as a target.
        Failure answer;
        VARTYPE type;
        const char* nextMessage;
    };
    const Case cases[] = {
        {"VT_I4", Failure::ResultInt(5), VT_I4, "Invalid variant operation"},
        {"VT_UNKNOWN", Failure::ResultUnknown(), VT_UNKNOWN, "Variant does not reference an automation object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host_.ClearLog();
        host_.ClearFailures();
        // The count of invokes starts over for each case, so 1 again means the next one.
        host_.FailInvoke(1, c.answer);
        {
            // The inner block ends the life of this Variant before the objects are counted; an
            // IUnknown in it would otherwise still be alive.
            const Variant presentation = Get(app_, "ActivePresentation");
            EXPECT_EQ(presentation.Type(), c.type);
            EXPECT_TRUE(testhost::ThrowsWithMessage<Exception>([&] { Call(presentation, "Close"); }, c.nextMessage));
        }
        // Only the first call reached the host. The second was refused because of its target's
        // type.
        EXPECT_EQ(host_.Invokes().size(), 1u);
        EXPECT_EQ(host_.LiveObjects(), 1u);
    }
}

// ---- Failures -----------------------------------------------------------------

enum class Kind { OleError, SysError, Exception };

// One way for a call to fail and what it must become. The code is compared only for the kinds that
// carry one, and invokes is 0 when the name lookup already ended the call.
struct FailureCase {
    const char* name;
    Failure failure;
    Kind kind;
    std::string message;
    HRESULT code;  // for SysError and Exception
    std::size_t invokes;
};

// Full stops, blanks and control characters are cut from the end of a host's description: "Bad
// value. . \r\n" becomes "Bad value". If nothing is left, as with "...", the system's text for the
// code stands in, and a code without one is written as eight hexadecimal digits, so 0xABC reads
// "OLE error 00000ABC". S_FALSE from the invoke counts as a failure although it is a success code
// by its sign.
const FailureCase kFailureCases[] = {
    {"unknown name", Failure::UnknownName(), Kind::OleError,
     "Method 'Presentations' not supported by automation object", 0, 0},
    {"lookup, code with text", Failure::LookupCode(E_FAIL), Kind::SysError, SystemText(E_FAIL, "Unspecified error"),
     E_FAIL, 0},
    {"lookup, code without text", Failure::LookupCode(static_cast<HRESULT>(0x80040200)), Kind::SysError,
     "OLE error 80040200", static_cast<HRESULT>(0x80040200), 0},
    {"exception", Failure::Exception("No presentation is open.", E_FAIL), Kind::Exception, "No presentation is open",
     E_FAIL, 1},
    {"exception, blanks and line break", Failure::Exception("Bad value. . \r\n", E_FAIL), Kind::Exception, "Bad value",
     E_FAIL, 1},
    {"exception, tab", Failure::Exception("Tab\t", E_FAIL), Kind::Exception, "Tab", E_FAIL, 1},
    {"exception, Cyrillic", Failure::Exception("\xD0\x9E\xD1\x88\xD0\xB8\xD0\xB1\xD0\xBA\xD0\xB0.", E_FAIL),
     Kind::Exception, "\xD0\x9E\xD1\x88\xD0\xB8\xD0\xB1\xD0\xBA\xD0\xB0", E_FAIL, 1},
    {"exception, only full stops", Failure::Exception("...", DISP_E_BADINDEX), Kind::Exception,
     SystemText(DISP_E_BADINDEX, "Invalid index"), DISP_E_BADINDEX, 1},
    {"exception, empty", Failure::Exception("", E_INVALIDARG), Kind::Exception,
     SystemText(E_INVALIDARG, "The parameter is incorrect"), E_INVALIDARG, 1},
    {"exception, empty, scode without text", Failure::Exception("", static_cast<HRESULT>(0x80040201)), Kind::Exception,
     "OLE error 80040201", static_cast<HRESULT>(0x80040201), 1},
    {"exception, deferred", Failure::DeferredException("Filled in later.", E_FAIL), Kind::Exception, "Filled in later",
     E_FAIL, 1},
    {"invoke code", Failure::InvokeCode(RPC_E_DISCONNECTED), Kind::SysError,
     SystemText(RPC_E_DISCONNECTED, "The object invoked has disconnected from its clients"), RPC_E_DISCONNECTED, 1},
    {"invoke, RPC server", Failure::InvokeCode(HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE)), Kind::SysError,
     SystemText(HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE), "The RPC server is unavailable"),
     HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE), 1},
    {"invoke code without text", Failure::InvokeCode(static_cast<HRESULT>(0x80040202)), Kind::SysError,
     "OLE error 80040202", static_cast<HRESULT>(0x80040202), 1},
    {"invoke S_FALSE", Failure::InvokeCode(S_FALSE), Kind::SysError, SystemText(S_FALSE, "Incorrect function"), S_FALSE,
     1},
    {"invoke, positive code without text", Failure::InvokeCode(0x00000ABC), Kind::SysError, "OLE error 00000ABC",
     0x00000ABC, 1},
};

// GoogleTest finds this by the argument's type and names the case with it in its output; otherwise
// it would print the raw bytes of the structure. It has to stay in the same namespace as
// FailureCase.
void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << c.name;
}

class LateBoundCallFailure : public LateBoundCallTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(LateBoundCallFailure, HasItsKindAndExactMessage) {
    const FailureCase& c = GetParam();
    // This object must be released as well when the call fails, which the count of live objects at
    // the end confirms.
    Variant result = Get(app_, "ActivePresentation");  // the destination holds an object before the call
    host_.ClearLog();
    host_.FailCall(1, c.failure);
    EXPECT_TRUE(testhost::Throws<EOleError>(
        [&] { LateBoundCall(app_, "Presentations", CallForm::Get, {}, &result); },
        [&](const EOleError& failure) {
            EXPECT_EQ(failure.Message(), c.message);
            if (const auto* withCode = dynamic_cast<const EOleSysError*>(&failure)) {
                // EOleException derives from EOleSysError, so it passes the outer cast too and has
                // to be told apart here.
                EXPECT_EQ(c.kind, dynamic_cast<const EOleException*>(&failure) ? Kind::Exception : Kind::SysError);
                EXPECT_EQ(withCode->ErrorCode(), c.code);
            } else {
                EXPECT_EQ(c.kind, Kind::OleError);
            }
        }));
    EXPECT_TRUE(result.IsEmpty()) << "the destination is VT_EMPTY after a failure";
    EXPECT_EQ(host_.Invokes().size(), c.invokes);
    // Just the application: neither the object the destination held before nor a half-finished
    // answer is left.
    EXPECT_EQ(host_.LiveObjects(), 1u);
    EXPECT_EQ(platform::ole::LiveBstrCount(), leaks_.Bstrs());
}

INSTANTIATE_TEST_SUITE_P(EachFailure, LateBoundCallFailure, testing::ValuesIn(kFailureCases),
                         [](const testing::TestParamInfo<FailureCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, and the descriptions contain blanks and commas.
                             return testhost::DescriptionName(info.param.name);
                         });

TEST_F(LateBoundCallTest, HostExceptionCarriesSourceHelpFileAndContext) {
    // The full stop is cut from the description only; the source "PowerPoint" and the help file
    // "pp.chm" must arrive letter for letter.
    host_.FailInvoke(1, Failure::Exception("Slide index out of range.", DISP_E_BADINDEX, "PowerPoint", "pp.chm", 42));
    ASSERT_TRUE(testhost::Throws<EOleException>([&] { Call(app_, "Quit"); },
                                                [](const EOleException& failure) {
                                                    EXPECT_EQ(failure.Message(), "Slide index out of range");
                                                    EXPECT_EQ(failure.ErrorCode(), DISP_E_BADINDEX);
                                                    EXPECT_EQ(failure.Source(), "PowerPoint");
                                                    EXPECT_EQ(failure.HelpFile(), "pp.chm");
                                                    EXPECT_EQ(failure.HelpContext(), 42u);
                                                }));
    EXPECT_EQ(platform::ole::LiveBstrCount(), leaks_.Bstrs());
}

TEST_F(LateBoundCallTest, DeferredFillInRunsOnce) {
    // Here the host leaves a function in the EXCEPINFO that supplies the strings on request. It
    // must be called before the description is read, and just once, since a second run could
    // allocate the strings again over the first ones.
    host_.FailInvoke(1, Failure::DeferredException("Later.", E_FAIL));
    EXPECT_THROW(Call(app_, "Quit"), EOleException);
    EXPECT_EQ(host_.DeferredFillIns(), 1);
}

TEST_F(LateBoundCallTest, SuccessCodeFromTheLookupLetsTheCallGoOn) {
    // S_FALSE is a success code, and from the lookup it is taken as one, so the call proceeds. The
    // same code from the invoke is an error, as the failure table shows.
    host_.FailLookup(1, Failure::LookupCode(S_FALSE));
    const Variant presentations = Get(app_, "Presentations");
    EXPECT_EQ(presentations.Type(), VT_DISPATCH);
    EXPECT_EQ(host_.InvokedMembers(), std::vector<std::string>{"Presentations"});
}

// Goes to LateBoundCall directly, because the short form Put is given a single value. Neither no
// value nor two may reach the host as a property put.
TEST_F(LateBoundCallTest, PutWithoutExactlyOneValueFailsBeforeInvoke) {
    const Arg two[] = {1, 2};
    EXPECT_THROW(LateBoundCall(app_, "Visible", CallForm::Put, {}, nullptr), EOleSysError);
    EXPECT_THROW(LateBoundCall(app_, "Visible", CallForm::Put, two, nullptr), EOleSysError);
    EXPECT_TRUE(host_.Invokes().empty());
}

TEST_F(LateBoundCallTest, DestinationIsEmptyAfterATargetFailure) {
    Variant result = Get(app_, "Presentations");
    const Variant empty;
    // The target is refused before the host is asked, yet the object in the destination must still
    // be released and the destination left empty.
    EXPECT_THROW(LateBoundCall(empty, "Add", CallForm::Call, {}, &result), EVariantInvalidOpError);
    EXPECT_TRUE(result.IsEmpty());
}

}  // namespace

namespace {

// A host that answers a result or leaves strings in the EXCEPINFO and still
// reports a failure: whatever it left must be released by the call.
TEST_F(LateBoundCallTest, WhatAFailingHostLeftBehindIsReleased) {
    struct Case {
        const char* name;
        HRESULT code;
        std::string message;
    };
    const Case cases[] = {
        {"S_FALSE", S_FALSE, SystemText(S_FALSE, "Incorrect function")},
        {"exception", DISP_E_EXCEPTION, "Left behind"},
        {"other code", E_FAIL, SystemText(E_FAIL, "Unspecified error")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Added again for each case with the same behaviour but another return code. The lambda
        // holds c by reference, which is fine because the handler is called within the same round
        // of the loop.
        host_.App().AddHandlerMember("Leaky", [this, &c](const HostCall&, VARIANT* result, EXCEPINFO* info) {
            if (result) {
                V_VT(result) = VT_DISPATCH;
                // The new reference passes to whoever receives the result, so after a failure the
                // call itself has to release it.
                V_DISPATCH(result) = host_.NewAppDispatch();
            }
            if (info) {
                // By the rules of IDispatch the caller frees these three strings. Only the
                // exception case reads them; with the other two codes they are filled in all the
                // same and must be freed unread.
                info->bstrDescription = SysAllocString(OLESTR("Left behind."));
                info->bstrSource = SysAllocString(OLESTR("Source"));
                info->bstrHelpFile = SysAllocString(OLESTR("help"));
                info->scode = E_FAIL;
            }
            // The code alone decides which message appears: "Left behind" is used for
            // DISP_E_EXCEPTION, and the system's text for S_FALSE and E_FAIL.
            return c.code;
        });
        Variant result;
        EXPECT_TRUE(testhost::ThrowsWithMessage<EOleSysError>(
            [&] { LateBoundCall(app_, "Leaky", CallForm::Get, {}, &result); }, c.message));
        EXPECT_TRUE(result.IsEmpty());
        // The one object left is app_, so the extra application made by the handler is gone.
        EXPECT_EQ(host_.LiveObjects(), 1u) << "the result the host answered was not released";
        EXPECT_EQ(platform::ole::LiveBstrCount(), leaks_.Bstrs()) << "the EXCEPINFO strings were not freed";
    }
}

TEST_F(LateBoundCallTest, ResultOfACallWithoutDestinationIsNotAskedFor) {
    const std::size_t created = host_.CreatedObjects();
    Call(app_, "Presentations");
    EXPECT_TRUE(host_.Invokes().back().resultNull);
    // Presentations would normally make an object for its answer. With a null result pointer the
    // host makes none, so there is nothing the call could forget to release.
    EXPECT_EQ(host_.CreatedObjects(), created);
}

}  // namespace
