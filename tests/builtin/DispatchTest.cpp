// The dispatch-by-name machinery, seen through plain IDispatch: name lookup,
// the forms each member answers, argument counts and types.
#include "hosts/builtin/ArgumentIntegers.h"
#include "tests/builtin/TestHost.h"

namespace builtintest {
namespace {

class DispatchTest : public HostTest {};

// The DISPID of the first spelling is the yardstick: the three other spellings must give that same
// number, not merely succeed.
TEST_F(DispatchTest, NamesAreFoundWithoutRegardToCase) {
    Variant app = StartHost();
    IDispatch* object = app.Get().pdispVal;
    DISPID reference = DISPID_UNKNOWN;
    {
        // GetIDsOfNames takes pointers to writable text, so the name sits in a local buffer that
        // outlives the call.
        OleText name = OLESTR("Presentations");
        LPOLESTR names[] = {name.data()};
        ASSERT_EQ(object->GetIDsOfNames(IID_NULL, names, 1, 0, &reference), S_OK);
    }
    for (const char* spelling : {"presentations", "PRESENTATIONS", "pReSeNtAtIoNs"}) {
        OleText name = Utf16(spelling);
        LPOLESTR names[] = {name.data()};
        DISPID id = DISPID_UNKNOWN;
        EXPECT_EQ(object->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK) << spelling;
        EXPECT_EQ(id, reference) << spelling;
    }
}

TEST_F(DispatchTest, LookupFailures) {
    Variant app = StartHost();
    IDispatch* object = app.Get().pdispVal;
    struct Case {
        const char* what;
        OleText first;
        // With 1 only first is looked up; with 2 the text in second goes along as the name of an
        // argument of that member.
        UINT count;
        HRESULT expected;
    };
    const Case cases[] = {
        {"unknown name", OLESTR("Presentation"), 1, DISP_E_UNKNOWNNAME},
        {"a prefix of a name", OLESTR("Visibl"), 1, DISP_E_UNKNOWNNAME},
        {"a name with more after it", OLESTR("VisibleX"), 1, DISP_E_UNKNOWNNAME},
        {"empty name", OLESTR(""), 1, DISP_E_UNKNOWNNAME},
        {"a named argument no member has", OLESTR("Quit"), 2, DISP_E_UNKNOWNNAME},
    };
    for (const Case& c : cases) {
        OleText first = c.first, second = OLESTR("Extra");
        LPOLESTR names[] = {first.data(), second.data()};
        // Seeded with a value other than DISPID_UNKNOWN, so the check below passes only if the
        // call wrote the slot.
        DISPID ids[2] = {7, 7};
        EXPECT_EQ(object->GetIDsOfNames(IID_NULL, names, c.count, 0, ids), c.expected) << c.what;
        // The last name asked for is the one that cannot be found: slot 0 for a lone name, slot 1
        // for Extra after Quit, where Quit itself is known.
        EXPECT_EQ(ids[c.count - 1], DISPID_UNKNOWN) << c.what;
    }

    OleText name = OLESTR("Quit");
    LPOLESTR names[] = {name.data()};
    DISPID id;
    // Quit is a name the object knows, so the refusal comes from the first argument, which is
    // reserved and must be IID_NULL.
    EXPECT_EQ(object->GetIDsOfNames(IID_IDispatch, names, 1, 0, &id), DISP_E_UNKNOWNINTERFACE);
}

TEST_F(DispatchTest, UnknownDispidAndInterface) {
    Variant app = StartHost();
    IDispatch* object = app.Get().pdispVal;
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    Variant result;
    EXPECT_EQ(object->Invoke(12345, IID_NULL, 0, DISPATCH_METHOD, &none, result.Receive(), nullptr, nullptr),
              DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(object->Invoke(1, IID_IUnknown, 0, DISPATCH_METHOD, &none, result.Receive(), nullptr, nullptr),
              DISP_E_UNKNOWNINTERFACE);
    // Starts at 9 so that the 0 checked below must have been written by the call; 0 says the
    // object offers no type information.
    UINT count = 9;
    EXPECT_EQ(object->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 0u);
}

// A call in a form the member does not answer is DISP_E_MEMBERNOTFOUND.
TEST_F(DispatchTest, FormsEachMemberAnswers) {
    // The names bind by position to what StartWithEveryKind returns, so their order here must
    // match the order there.
    const auto [app, presentations, presentation, slides, slide, range, scheme, entry] = StartWithEveryKind();
    const Variant one = Int(1);
    struct Case {
        const Variant* target;
        const char* member;
        WORD flags;
        // True sends the row through RawPut with the number 1 as its value, and flags then serves
        // only the failure message. False sends flags as they stand, with no arguments.
        bool withValue;
        HRESULT expected;
    };
    // The rows expecting S_OK are the counterpart to the refusals: a host that refused whatever it
    // was sent would fail on them.
    const Case cases[] = {
        {&app, "Quit", DISPATCH_PROPERTYGET, false, DISP_E_MEMBERNOTFOUND},
        {&app, "Quit", DISPATCH_PROPERTYPUT, true, DISP_E_MEMBERNOTFOUND},
        {&app, "Presentations", DISPATCH_METHOD, false, DISP_E_MEMBERNOTFOUND},
        {&app, "Presentations", DISPATCH_PROPERTYPUT, true, DISP_E_MEMBERNOTFOUND},
        {&app, "ActivePresentation", DISPATCH_PROPERTYPUT, true, DISP_E_MEMBERNOTFOUND},
        {&app, "Visible", DISPATCH_METHOD, false, DISP_E_MEMBERNOTFOUND},
        {&app, "Visible", DISPATCH_PROPERTYGET, false, S_OK},
        {&presentations, "Count", DISPATCH_PROPERTYPUT, true, DISP_E_MEMBERNOTFOUND},
        {&presentations, "Add", DISPATCH_PROPERTYGET, false, DISP_E_MEMBERNOTFOUND},
        {&presentation, "Name", DISPATCH_PROPERTYPUT, true, DISP_E_MEMBERNOTFOUND},
        {&presentation, "Slides", DISPATCH_METHOD, false, DISP_E_MEMBERNOTFOUND},
        {&slides, "Range", DISPATCH_PROPERTYGET, false, DISP_E_MEMBERNOTFOUND},
        {&slides, "Count", DISPATCH_PROPERTYGET, false, S_OK},
        {&range, "Count", DISPATCH_PROPERTYPUT, true, DISP_E_MEMBERNOTFOUND},
        {&scheme, "Colors", DISPATCH_PROPERTYPUT, true, DISP_E_MEMBERNOTFOUND},
        {&entry, "RGB", DISPATCH_METHOD, false, DISP_E_MEMBERNOTFOUND},
        {&entry, "RGB", DISPATCH_PROPERTYGET, false, S_OK},
    };
    for (const Case& c : cases) {
        const Outcome out = c.withValue ? RawPut(*c.target, c.member, one) : Raw(*c.target, c.member, c.flags);
        // The name must be found even where the form is refused, which pins the refusal to Invoke
        // and not to the lookup.
        EXPECT_EQ(out.lookup, S_OK) << c.member;
        EXPECT_EQ(out.hr, c.expected) << c.member << " flags " << c.flags;
    }
}

TEST_F(DispatchTest, ArgumentCounts) {
    Variant app = StartHost();
    Variant slides = AddPresentation(app, 1);
    Variant presentations = Get(app, "Presentations");
    const Variant one = Int(1), two = Int(2);
    struct Case {
        const Variant* target;
        const char* member;
        std::vector<const Variant*> args;
    };
    // Quit takes no argument and the one of Presentations.Add may be left out, so these two are
    // tried only with too many. Item and Range need exactly one and Slides.Add exactly two, and
    // they are tried on both sides of that.
    const Case cases[] = {
        {&app, "Quit", {&one}},       {&presentations, "Add", {&one, &two}},
        {&presentations, "Item", {}}, {&presentations, "Item", {&one, &two}},
        {&slides, "Add", {&one}},     {&slides, "Add", {&one, &two, &one}},
        {&slides, "Range", {}},       {&slides, "Range", {&one, &two}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RawCall(*c.target, c.member, c.args).hr, DISP_E_BADPARAMCOUNT)
            << c.member << " with " << c.args.size();
    }
    // A get takes no arguments.
    EXPECT_EQ(Raw(slides, "Count", DISPATCH_PROPERTYGET, {&one}).hr, DISP_E_BADPARAMCOUNT);
    // A put takes exactly its value, named as the put's.
    Outcome twoValues = Raw(app, "Visible", DISPATCH_PROPERTYPUT, {&one, &two});
    EXPECT_EQ(twoValues.hr, DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(IntOf(Get(slides, "Count")), 1);  // nothing was added by the refused calls
}

TEST_F(DispatchTest, PutNeedsItsNamedArgumentAndMethodsTakeNone) {
    Variant app = StartHost();
    IDispatch* object = app.Get().pdispVal;
    OleText name = OLESTR("Visible");
    LPOLESTR names[] = {name.data()};
    DISPID id;
    ASSERT_EQ(object->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
    Variant value = Bool(true);
    // One argument and no named ones. A put has to name its value DISPID_PROPERTYPUT, so this one
    // is refused although id and value are good.
    DISPPARAMS unnamed{&value.Get(), nullptr, 1, 0};
    EXPECT_EQ(object->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYPUT, &unnamed, nullptr, nullptr, nullptr),
              DISP_E_PARAMNOTFOUND);
    // A name is given this time, but 5 is not DISPID_PROPERTYPUT, which is -3.
    DISPID other = 5;
    DISPPARAMS wronglyNamed{&value.Get(), &other, 1, 1};
    EXPECT_EQ(object->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYPUT, &wronglyNamed, nullptr, nullptr, nullptr),
              DISP_E_PARAMNOTFOUND);
    // The same block also holds one argument too many for a get, yet the error reported is the one
    // about the name, so that one takes precedence.
    EXPECT_EQ(object->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &wronglyNamed, nullptr, nullptr, nullptr),
              DISP_E_NONAMEDARGS);
    EXPECT_EQ(RawGet(app, "Visible").result.Get().boolVal, VARIANT_FALSE);  // none of them took effect
}

// Integers come as VT_I2 or VT_I4, flags as VT_BOOL or an integer; anything
// else is DISP_E_TYPEMISMATCH, with the argument's place in rgvarg.
TEST_F(DispatchTest, ArgumentTypes) {
    Variant app = StartHost();
    Variant slides = AddPresentation(app, 3);
    Variant presentations = Get(app, "Presentations");
    // The number 2 is a valid slide index among three slides and a valid layout, so the rows that
    // send it differ only in type. 1e10 is past 32 bits, and missing holds the code by which a
    // client marks an optional argument as left out.
    const Variant i4 = Int(2), i2 = Short(2), flag = Bool(true), text = Text("2"), word = Text("two"),
                  real = Double(2.0), huge = Double(1e10), empty, missing = Error(DISP_E_PARAMNOTFOUND),
                  otherError = Error(E_FAIL);
    struct Case {
        const char* what;
        const Variant* target;
        const char* member;
        std::vector<const Variant*> args;
        HRESULT expected;
        UINT argErr;  // checked on a mismatch
    };
    // The accepted Add rows fix the totals checked after the loop, so a new one changes them. A
    // word as the index of Slides.Add is at position 1 and a huge layout at 0, as rgvarg runs from
    // the last argument to the first.
    const Case cases[] = {
        {"Item VT_I4", &slides, "Item", {&i4}, S_OK, 0},
        {"Item VT_I2", &slides, "Item", {&i2}, S_OK, 0},
        {"Item VT_BOOL, -1: out of range", &slides, "Item", {&flag}, DISP_E_EXCEPTION, 0},
        {"Item VT_BSTR", &slides, "Item", {&text}, S_OK, 0},
        {"Item VT_BSTR a word", &slides, "Item", {&word}, DISP_E_TYPEMISMATCH, 0},
        {"Item VT_R8", &slides, "Item", {&real}, S_OK, 0},
        {"Item VT_R8 too large", &slides, "Item", {&huge}, DISP_E_OVERFLOW, 0},
        {"Item VT_EMPTY (not optional)", &slides, "Item", {&empty}, DISP_E_TYPEMISMATCH, 0},
        {"Add index VT_BSTR", &slides, "Add", {&text, &i4}, S_OK, 0},
        {"Add index a word", &slides, "Add", {&word, &i4}, DISP_E_TYPEMISMATCH, 1},
        {"Add layout VT_R8", &slides, "Add", {&i4, &real}, S_OK, 0},
        {"Add layout too large", &slides, "Add", {&i4, &huge}, DISP_E_OVERFLOW, 0},
        {"Add VT_I2 both", &slides, "Add", {&i2, &i2}, S_OK, 0},
        {"Range VT_I2", &slides, "Range", {&i2}, S_OK, 0},
        {"Range VT_BSTR", &slides, "Range", {&text}, S_OK, 0},
        {"Range VT_BSTR a word", &slides, "Range", {&word}, DISP_E_TYPEMISMATCH, 0},
        {"Range VT_R8", &slides, "Range", {&real}, S_OK, 0},
        {"Presentations.Add VT_BOOL", &presentations, "Add", {&flag}, S_OK, 0},
        {"Presentations.Add VT_I4", &presentations, "Add", {&i4}, S_OK, 0},
        {"Presentations.Add VT_I2", &presentations, "Add", {&i2}, S_OK, 0},
        {"Presentations.Add left out as VT_EMPTY", &presentations, "Add", {&empty}, S_OK, 0},
        {"Presentations.Add left out as VT_ERROR", &presentations, "Add", {&missing}, S_OK, 0},
        {"Presentations.Add another VT_ERROR", &presentations, "Add", {&otherError}, DISP_E_TYPEMISMATCH, 0},
        {"Presentations.Add VT_BSTR of a number", &presentations, "Add", {&text}, S_OK, 0},
        {"Presentations.Add VT_BSTR a word", &presentations, "Add", {&word}, DISP_E_TYPEMISMATCH, 0},
    };
    for (const Case& c : cases) {
        const Outcome out = RawCall(*c.target, c.member, c.args);
        EXPECT_EQ(out.hr, c.expected) << c.what;
        // A failed conversion names its argument. The VT_BOOL row of Item converts to -1 and is
        // then refused by the host, so its position is not compared.
        if (c.expected == DISP_E_TYPEMISMATCH || c.expected == DISP_E_OVERFLOW) {
            EXPECT_EQ(out.argErr, c.argErr) << c.what;
        }
    }
    // The refused Slides.Add calls added nothing; the three others did.
    EXPECT_EQ(IntOf(Get(slides, "Count")), 6);
    // One presentation from AddPresentation and six from the accepted rows: VT_BOOL, VT_I4, VT_I2,
    // VT_EMPTY, the left-out VT_ERROR and the text of a number.
    EXPECT_EQ(IntOf(Get(presentations, "Count")), 1 + 6);

    // Puts: Visible takes a flag, RGB an integer.
    Variant entry = CallFor(Get(CallFor(slides, "Range", {1}), "ColorScheme"), "Colors", {1});
    // A flag may come as the number 2 or as the text of it, since both convert to a Boolean; the
    // word "two" does not.
    EXPECT_EQ(RawPut(app, "Visible", i4).hr, S_OK);
    EXPECT_EQ(RawPut(app, "Visible", text).hr, S_OK);
    EXPECT_EQ(RawPut(app, "Visible", word).hr, DISP_E_TYPEMISMATCH);
    EXPECT_EQ(RawPut(entry, "RGB", i2).hr, S_OK);
    EXPECT_EQ(RawPut(entry, "RGB", word).hr, DISP_E_TYPEMISMATCH);
    EXPECT_EQ(RawPut(entry, "RGB", huge).hr, DISP_E_OVERFLOW);
    // Still the 2 put by i2, so neither the word nor the number past 32 bits changed the stored
    // colour.
    EXPECT_EQ(IntOf(Get(entry, "RGB")), 2);
    EXPECT_EQ(RawPut(entry, "RGB", real).hr, S_OK);
    EXPECT_EQ(RawPut(entry, "RGB", flag).hr, DISP_E_EXCEPTION) << "true is -1, no colour";
    EXPECT_EQ(IntOf(Get(entry, "RGB")), 2);
}

TEST_F(DispatchTest, ByReferenceArgumentsAreFollowed) {
    Variant app = StartHost();
    Variant slides = AddPresentation(app, 3);
    // number and n are what the two references point at, so they must outlive the calls.
    Variant number = Int(3);
    Variant reference;
    reference.Get().vt = VT_BYREF | VT_VARIANT;
    reference.Get().pvarVal = &number.Get();
    LONG n = 2;
    Variant intReference;
    intReference.Get().vt = VT_BYREF | VT_I4;
    intReference.Get().plVal = &n;
    // This takes two steps, from the reference to the inner VARIANT and from there to its VT_I4
    // value, 3.
    Outcome byVariant = RawCall(slides, "Item", {&reference});
    ASSERT_EQ(byVariant.hr, S_OK);
    EXPECT_EQ(IntOf(Get(byVariant.result, "SlideIndex")), 3);
    Outcome byInt = RawCall(slides, "Item", {&intReference});
    ASSERT_EQ(byInt.hr, S_OK);
    EXPECT_EQ(IntOf(Get(byInt.result, "SlideIndex")), 2);
    reference.Detach();  // it owns nothing
    intReference.Detach();
}

TEST_F(DispatchTest, ResultMayBeLeftOut) {
    Variant app = StartHost();
    Variant presentations = Get(app, "Presentations");
    IDispatch* object = presentations.Get().pdispVal;
    OleText name = OLESTR("Add");
    LPOLESTR names[] = {name.data()};
    DISPID id;
    ASSERT_EQ(object->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    // With the last three pointers null the host has nowhere to put the new presentation, the
    // exception details or the argument position, and must still succeed. The empty argument list
    // is accepted because the argument of Add is optional.
    EXPECT_EQ(object->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr), S_OK);
    // A host exception without an EXCEPINFO to fill is still DISP_E_EXCEPTION.
    Variant slides = Get(Get(app, "ActivePresentation"), "Slides");
    OleText item = OLESTR("Item");
    LPOLESTR itemNames[] = {item.data()};
    ASSERT_EQ(slides.Get().pdispVal->GetIDsOfNames(IID_NULL, itemNames, 1, 0, &id), S_OK);
    // The presentation has no ninth slide, so the number converts and the host then refuses it.
    Variant nine = Int(9);
    DISPPARAMS one{&nine.Get(), nullptr, 1, 0};
    EXPECT_EQ(slides.Get().pdispVal->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &one, nullptr, nullptr, nullptr),
              DISP_E_EXCEPTION);
    EXPECT_EQ(IntOf(Get(presentations, "Count")), 1);  // the result was released, the presentation stays
}

// The decoder of the values a member reads itself, as Slides.Range does.
// An array of VT_I4, VT_I2 or VT_R8 elements holding the numbers.
Variant TypedArray(VARTYPE type, const std::vector<std::int32_t>& numbers) {
    // One dimension with lower bound 0. An empty list gives an array without elements, which one
    // of the cases below uses.
    SAFEARRAYBOUND bound{static_cast<ULONG>(numbers.size()), 0};
    SAFEARRAY* array = SafeArrayCreate(type, 1, &bound);
    for (LONG i = 0; i < static_cast<LONG>(numbers.size()); ++i) {
        // The number is kept in three widths because SafeArrayPutElement copies as many bytes as
        // the array's element size: two for VT_I2, four for VT_I4, eight for VT_R8. A pointer to
        // the wrong local would store a wrong number.
        LONG wide = numbers[static_cast<std::size_t>(i)];
        SHORT narrow = static_cast<SHORT>(wide);
        double real = wide;
        void* element = type == VT_I2   ? static_cast<void*>(&narrow)
                        : type == VT_R8 ? static_cast<void*>(&real)
                                        : static_cast<void*>(&wide);
        SafeArrayPutElement(array, &i, element);
    }
    return Variant::AttachArray(type, array);
}

// IntegersOf turns a single value into a list of one, an array into its numbers in order with
// repeats kept, and an empty or left-out value into an empty list. It is called directly here, not
// through Invoke, so its failures arrive as exceptions and not as an HRESULT.
TEST_F(DispatchTest, IntegersOfAValueAMemberReadsItself) {
    using Numbers = std::vector<std::int32_t>;
    EXPECT_EQ(hosts::builtin::IntegersOf(Variant().Get()), Numbers{});
    EXPECT_EQ(hosts::builtin::IntegersOf(Error(DISP_E_PARAMNOTFOUND).Get()), Numbers{});
    EXPECT_EQ(hosts::builtin::IntegersOf(Short(-3).Get()), Numbers{-3});
    EXPECT_EQ(hosts::builtin::IntegersOf(Int(7).Get()), Numbers{7});
    EXPECT_EQ(hosts::builtin::IntegersOf(TypedArray(VT_I4, {4, 2, 4}).Get()), (Numbers{4, 2, 4}));
    EXPECT_EQ(hosts::builtin::IntegersOf(TypedArray(VT_I2, {1, -1}).Get()), (Numbers{1, -1}));
    EXPECT_EQ(hosts::builtin::IntegersOf(NumberArray({1, 0, 3}).Get()),
              (Numbers{1, 3}));  // the empty entry passed over
    EXPECT_EQ(hosts::builtin::IntegersOf(TypedArray(VT_I4, {}).Get()), Numbers{});

    Variant array = TypedArray(VT_I4, {5, 6});
    // array stays the owner. byReference is a plain VARIANT that holds the address of inner, so
    // inner must outlive the call and nothing is released through byReference.
    SAFEARRAY* inner = array.Get().parray;
    VARIANT byReference{};
    byReference.vt = VT_BYREF | VT_ARRAY | VT_I4;
    byReference.pparray = &inner;
    EXPECT_EQ(hosts::builtin::IntegersOf(byReference), (Numbers{5, 6}));

    // Converted as arguments are: texts, Booleans, doubles, in arrays too.
    EXPECT_EQ(hosts::builtin::IntegersOf(Text("1").Get()), Numbers{1});
    EXPECT_EQ(hosts::builtin::IntegersOf(Bool(true).Get()), Numbers{-1});
    EXPECT_EQ(hosts::builtin::IntegersOf(TypedArray(VT_R8, {1}).Get()), Numbers{1});
    Variant withText = NumberArray({1, 2});
    LONG at = 1;
    Variant text = Text("2");
    // Replaces the second element, so that the array holds a number followed by a text.
    SafeArrayPutElement(withText.Get().parray, &at, &text.Get());
    EXPECT_EQ(hosts::builtin::IntegersOf(withText.Get()), (Numbers{1, 2}));

    // True only if the call throws a HostError with that code and no description. An ordinary
    // return gives false, and an exception of another type leaves the lambda and fails the test.
    const auto refused = [](const VARIANT& value, HRESULT code) {
        try {
            hosts::builtin::IntegersOf(value);
        } catch (const hosts::HostError& error) {
            return error.Code() == code && error.Description().empty();
        }
        return false;
    };
    const auto mismatch = [&refused](const VARIANT& value) { return refused(value, DISP_E_TYPEMISMATCH); };
    EXPECT_TRUE(mismatch(Text("one").Get()));
    EXPECT_TRUE(refused(Double(1e10).Get(), DISP_E_OVERFLOW));
    // The first element converts and the second does not: the whole array must be refused, not
    // shortened to the part that converted.
    Variant withWord = NumberArray({1, 2});
    Variant word = Text("two");
    SafeArrayPutElement(withWord.Get().parray, &at, &word.Get());
    EXPECT_TRUE(mismatch(withWord.Get()));
    // A tag that disagrees with the array's own element size.
    Variant mislabelled = TypedArray(VT_I2, {1, 2});
    // Only the tag changes; the elements stay two bytes wide. Read as VT_I4 at four bytes each,
    // the two would take eight bytes from a store of four, so the mismatch must be found before
    // the elements are read.
    mislabelled.Get().vt = VT_ARRAY | VT_I4;
    EXPECT_TRUE(mismatch(mislabelled.Get()));
    mislabelled.Get().vt = VT_ARRAY | VT_I2;  // released as what it is
}

}  // namespace
}  // namespace builtintest
