// The host's object model through LateBoundCall and plain IDispatch: what
// each member does, and each refusal with its description.
#include "tests/builtin/TestHost.h"
#include "tests/support/Throws.h"

#include <gmock/gmock.h>

#include <array>

namespace builtintest {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// The source is the same for each refusal, whichever object raised it, and is compared both in raw
// outcomes and in the thrown EOleException.
constexpr const char* kSource = "Slideremote built-in presentation host";

// Reads colours back by walking the object model from a Slides collection, so a test sees what a
// client would see and not the backend's own state. Starting the host and checking for leftovers
// come from HostTest.
class ObjectModelTest : public HostTest {
protected:
    // The colour of entry n of slide i, read through the members.
    std::int32_t SlideColor(const Variant& slides, int slide, int entry) {
        // The path is Item(slide), ColorScheme, Colors(entry), RGB. Both numbers count from 1, as
        // the members take them.
        return IntOf(Get(CallFor(Get(CallFor(slides, "Item", {slide}), "ColorScheme"), "Colors", {entry}), "RGB"));
    }
    std::vector<std::int32_t> Backgrounds(const Variant& slides) {
        std::vector<std::int32_t> colors;
        // Entry 1 is the background. Slide 1 lands at index 0 of the result, so the expected lists
        // read in slide order.
        for (int i = 1; i <= IntOf(Get(slides, "Count")); ++i) colors.push_back(SlideColor(slides, i, 1));
        return colors;
    }
    // Invoke's own result says just that there was an exception; the text, source and failure code
    // arrive in the exception info that Raw copies into the Outcome. A refused call must also
    // leave its result empty.
    void ExpectHostException(const Outcome& out, const std::string& description) {
        EXPECT_EQ(out.hr, DISP_E_EXCEPTION);
        EXPECT_EQ(out.description, description);
        EXPECT_EQ(out.source, kSource);
        EXPECT_TRUE(FAILED(out.scode));
        EXPECT_TRUE(out.result.IsEmpty());
    }
};

TEST_F(ObjectModelTest, NewHostHasNoPresentationAndIsHidden) {
    Variant app = StartHost();
    EXPECT_EQ(IntOf(Get(Get(app, "Presentations"), "Count")), 0);
    // The raw read keeps the type visible: the value must come back as a VT_BOOL, not as an
    // integer that happens to be 0.
    const Outcome visible = RawGet(app, "Visible");
    ASSERT_EQ(visible.hr, S_OK);
    EXPECT_EQ(visible.result.Type(), VT_BOOL);
    EXPECT_EQ(visible.result.Get().boolVal, VARIANT_FALSE);
    ExpectHostException(RawGet(app, "ActivePresentation"), "Application.ActivePresentation : No presentation is open.");
    // The same refusal through the throwing call. Its message comes without the final full stop
    // that the raw description has, so the two expected texts differ by that one character.
    EXPECT_TRUE(testhost::Throws<EOleException>(
        [&] { Get(app, "ActivePresentation"); },
        [](const EOleException& e) {
            EXPECT_EQ(e.Message(), "Application.ActivePresentation : No presentation is open");
            EXPECT_EQ(e.Source(), kSource);
        }));
}

TEST_F(ObjectModelTest, VisibleIsKept) {
    Variant app = StartHost();
    struct Case {
        Variant value;
        VARIANT_BOOL expected;
    };
    // Each value is the opposite of the state left by the one before, and the host starts hidden,
    // so a put that did nothing would fail in every case. Short(1) must read back as VARIANT_TRUE,
    // which is -1, so the number is turned into a truth value and not stored as given.
    Case cases[] = {{Bool(true), VARIANT_TRUE}, {Bool(false), VARIANT_FALSE}, {Int(-1), VARIANT_TRUE},
                    {Int(0), VARIANT_FALSE},    {Short(1), VARIANT_TRUE},     {Short(0), VARIANT_FALSE}};
    for (const Case& c : cases) {
        Put(app, "Visible", c.value);
        EXPECT_EQ(RawGet(app, "Visible").result.Get().boolVal, c.expected) << c.value.Type();
    }
}

TEST_F(ObjectModelTest, PresentationsAreNamedInOrderAndTheNewestIsActive) {
    Variant app = StartHost();
    Variant presentations = Get(app, "Presentations");
    // Names are numbered from 1 in the order of adding, and each Add makes the new presentation
    // the active one, so both reads must give the same name within the loop.
    for (int i = 1; i <= 3; ++i) {
        Variant added = CallFor(presentations, "Add", {true});
        const std::string name = "Presentation" + std::to_string(i);
        EXPECT_EQ(Utf8(Get(added, "Name").Get().bstrVal), name);
        EXPECT_EQ(Utf8(Get(Get(app, "ActivePresentation"), "Name").Get().bstrVal), name);
        EXPECT_EQ(IntOf(Get(Get(added, "Slides"), "Count")), 0) << "a new presentation has no slides";
    }
    EXPECT_EQ(IntOf(Get(presentations, "Count")), 3);
    EXPECT_EQ(Utf8(Get(CallFor(presentations, "Item", {2}), "Name").Get().bstrVal), "Presentation2");
}

TEST_F(ObjectModelTest, ItemOutOfRange) {
    Variant app = StartHost();
    Variant presentations = Get(app, "Presentations");
    // RawCall takes pointers to its arguments, so these need names and must live until the call is
    // over.
    const Variant one = Int(1), three = Int(3), zero = Int(0);
    ExpectHostException(RawCall(presentations, "Item", {&one}),
                        "Presentations.Item : The index 1 is out of range; no presentation is open.");
    // Add is called here without its argument, which is therefore optional. With two presentations
    // open the refusal names the range 1 to 2; with none open it uses a wording of its own,
    // because there is no range to give.
    Call(presentations, "Add");
    Call(presentations, "Add");
    ExpectHostException(RawCall(presentations, "Item", {&three}),
                        "Presentations.Item : The index 3 is out of range; valid indices are 1 to 2.");
    ExpectHostException(RawCall(presentations, "Item", {&zero}),
                        "Presentations.Item : The index 0 is out of range; valid indices are 1 to 2.");
    // The active presentation is the second one just added, which has no slides yet, so even index
    // 1 is refused.
    Variant slides = Get(Get(app, "ActivePresentation"), "Slides");
    ExpectHostException(RawCall(slides, "Item", {&one}),
                        "Slides.Item : The index 1 is out of range; the presentation has no slides.");
}

TEST_F(ObjectModelTest, ClosingPresentations) {
    Variant app = StartHost();
    Variant presentations = Get(app, "Presentations");
    Variant first = CallFor(presentations, "Add", {true});
    Variant second = CallFor(presentations, "Add", {true});
    Variant third = CallFor(presentations, "Add", {true});
    // The name is fetched from the application on each call, so it follows the active presentation
    // as the closes below change it.
    auto activeName = [&] { return Utf8(Get(Get(app, "ActivePresentation"), "Name").Get().bstrVal); };

    Call(first, "Close");  // not the active one: the active one stays
    EXPECT_EQ(activeName(), "Presentation3");
    Call(third, "Close");  // the active one: the most recently added of the rest
    EXPECT_EQ(activeName(), "Presentation2");
    EXPECT_EQ(IntOf(Get(presentations, "Count")), 1);
    // This one is Presentation4. Add makes it active and Close hands activation back to
    // Presentation2, but its number stays used up, which is why the last Add in this test gives
    // Presentation5.
    Call(CallFor(presentations, "Add", {true}), "Close");
    EXPECT_EQ(activeName(), "Presentation2");
    // Closes the presentation that second refers to, through another reference. That empties the
    // collection although second still holds on to its object.
    Call(Get(app, "ActivePresentation"), "Close");
    EXPECT_EQ(IntOf(Get(presentations, "Count")), 0);
    ExpectHostException(RawGet(app, "ActivePresentation"), "Application.ActivePresentation : No presentation is open.");
    // Names are not reused.
    EXPECT_EQ(Utf8(Get(CallFor(presentations, "Add", {true}), "Name").Get().bstrVal), "Presentation5");
    (void)second;
}

TEST_F(ObjectModelTest, ReferencesToAClosedPresentationFail) {
    // The names bind by position, so their order must match the order of EveryKind's members. Each
    // object is taken while the presentation is open and kept across the Close below.
    auto [app, presentations, presentation, slides, slide, range, scheme, entry] = StartWithEveryKind();
    Call(presentation, "Close");

    const Variant one = Int(1);
    struct Case {
        const Variant* target;
        const char* member;
        WORD flags;
        std::vector<const Variant*> args;
        const char* description;
    };
    // Each object is asked through its own member, and the refusal names that member in front. A
    // second Close is refused too, not quietly accepted. The argument 1 would be valid if the
    // presentation were open, so the close is what the calls fail on.
    const Case cases[] = {
        {&presentation, "Name", DISPATCH_PROPERTYGET, {}, "Presentation.Name : The presentation has been closed."},
        {&presentation, "Slides", DISPATCH_PROPERTYGET, {}, "Presentation.Slides : The presentation has been closed."},
        {&presentation, "Close", DISPATCH_METHOD, {}, "Presentation.Close : The presentation has been closed."},
        {&slides,
         "Count",
         DISPATCH_PROPERTYGET,
         {},
         "Slides.Count : The presentation of these slides has been closed."},
        {&slides,
         "Add",
         DISPATCH_METHOD,
         {&one, &one},
         "Slides.Add : The presentation of these slides has been closed."},
        {&slides, "Range", DISPATCH_METHOD, {&one}, "Slides.Range : The presentation of these slides has been closed."},
        {&slide,
         "SlideIndex",
         DISPATCH_PROPERTYGET,
         {},
         "Slide.SlideIndex : The presentation of this slide has been closed."},
        {&range,
         "ColorScheme",
         DISPATCH_PROPERTYGET,
         {},
         "SlideRange.ColorScheme : The presentation of these slides has been closed."},
        {&scheme,
         "Colors",
         DISPATCH_METHOD,
         {&one},
         "ColorScheme.Colors : The presentation of these slides has been closed."},
        {&entry, "RGB", DISPATCH_PROPERTYGET, {}, "RGBColor.RGB : The presentation of these slides has been closed."},
        {&entry,
         "RGB",
         DISPATCH_PROPERTYPUT,
         {&one},
         "RGBColor.RGB : The presentation of these slides has been closed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        ExpectHostException(Raw(*c.target, c.member, c.flags, c.args), c.description);
    }
}

TEST_F(ObjectModelTest, SlidesAddInsertsAtIndexWithLayout) {
    Variant app = StartHost();
    Variant slides = AddPresentation(app, 0);
    // Each slide is told apart by its layout.
    Call(slides, "Add", {1, 1});   // [1]
    Call(slides, "Add", {2, 12});  // [1, 12]
    Call(slides, "Add", {1, 2});   // [2, 1, 12]
    Call(slides, "Add", {3, 7});   // [2, 1, 7, 12]
    std::vector<int> layouts;
    // SlideIndex has to follow the present order, not the order of adding: the slide with layout 1
    // went in at index 1 and ends at index 2 after the third insert.
    for (int i = 1; i <= IntOf(Get(slides, "Count")); ++i) {
        Variant slide = CallFor(slides, "Item", {i});
        layouts.push_back(IntOf(Get(slide, "Layout")));
        EXPECT_EQ(IntOf(Get(slide, "SlideIndex")), i);
    }
    EXPECT_THAT(layouts, ElementsAre(2, 1, 7, 12));
    // The slide Add gives back is the new one.
    Variant added = CallFor(slides, "Add", {5, 3});
    // With four slides present, index 5 is one past the last, so this Add appends.
    EXPECT_EQ(IntOf(Get(added, "SlideIndex")), 5);
    EXPECT_EQ(IntOf(Get(added, "Layout")), 3);
}

// With two slides Add takes indices 1 to 3, one more than there are slides, because Count + 1
// appends. Each case has one bad value, so the description shows which of the two was refused.
TEST_F(ObjectModelTest, SlidesAddRefusals) {
    Variant app = StartHost();
    Variant slides = AddPresentation(app, 2);
    struct Case {
        std::int32_t index, layout;
        const char* description;
    };
    const Case cases[] = {
        {0, 1, "Slides.Add : The index 0 is out of range; valid indices are 1 to 3."},
        {4, 1, "Slides.Add : The index 4 is out of range; valid indices are 1 to 3."},
        {-7, 1, "Slides.Add : The index -7 is out of range; valid indices are 1 to 3."},
        {1, 0, "Slides.Add : The layout 0 is not known; valid layouts are 1 to 12."},
        {3, 13, "Slides.Add : The layout 13 is not known; valid layouts are 1 to 12."},
        {1, -1, "Slides.Add : The layout -1 is not known; valid layouts are 1 to 12."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        const Variant index = Int(c.index), layout = Int(c.layout);
        ExpectHostException(RawCall(slides, "Add", {&index, &layout}), c.description);
    }
    // None of the refused calls may have added a slide.
    EXPECT_EQ(IntOf(Get(slides, "Count")), 2);
    // The upper ends themselves, index 3 and layout 12, are still taken.
    const Variant last = Int(3), blank = Int(12);
    EXPECT_EQ(RawCall(slides, "Add", {&last, &blank}).hr, S_OK);
}

TEST_F(ObjectModelTest, NewSlidesHaveTheStandardScheme) {
    Variant app = StartHost();
    Variant slides = AddPresentation(app, 1);
    std::vector<std::int32_t> scheme;
    // Entries count from 1 and the vector from 0, so entry 1, the background, is scheme[0].
    for (int entry = 1; entry <= 8; ++entry) scheme.push_back(SlideColor(slides, 1, entry));
    EXPECT_EQ(scheme[0], 0xFFFFFF);  // white background
    EXPECT_EQ(scheme[1], 0x000000);  // black text
    // A colour uses the low three bytes; a negative value or one with the top byte set would be
    // refused if put back through RGB.
    for (const std::int32_t color : scheme) EXPECT_TRUE(color >= 0 && color <= 0xFFFFFF);
    EXPECT_THAT(scheme, ElementsAreArray(hosts::builtin::MemoryBackend::kStandardScheme));
    // A slide added after another was recoloured starts from the standard scheme too.
    Put(CallFor(Get(CallFor(slides, "Item", {1}), "ColorScheme"), "Colors", {1}), "RGB", 0x0000FF);
    // Slide 1 has just lost its standard background, so a new slide that copied its neighbour
    // would show 0x0000FF in entry 1.
    Call(slides, "Add", {2, 2});
    for (int entry = 1; entry <= 8; ++entry)
        EXPECT_EQ(SlideColor(slides, 2, entry),
                  hosts::builtin::MemoryBackend::kStandardScheme[static_cast<std::size_t>(entry - 1)])
            << "entry " << entry;
}

// Range with one number or an array; RGB put on the range reaches exactly its slides.
TEST_F(ObjectModelTest, RangeChoosesSlides) {
    struct Case {
        const char* what;
        Variant selection;
        std::vector<std::int32_t> backgrounds;  // after RGB 0x0000FF on the background entry
        std::int32_t count;
    };
    // W is the background a new slide starts with and R the colour put on the range, so each list
    // below shows which slides the range reached.
    constexpr std::int32_t W = 0xFFFFFF, R = 0x0000FF;
    // Zeros given to NumberArray become empty entries, which Range skips: {0, 0, 4, 0, 0, 0, 2,
    // ...} leaves slides 4 and 2, a count of 2. Repeats are dropped as well, so {3, 3, 1, 3} also
    // counts 2.
    Case cases[] = {
        {"one number", Int(2), {W, R, W, W}, 1},
        {"one VT_I2", Short(4), {W, W, W, R}, 1},
        {"array", NumberArray({1, 3}), {R, W, R, W}, 2},
        {"array with empty entries", NumberArray({0, 0, 4, 0, 0, 0, 2, 0, 0, 0, 0}), {W, R, W, R}, 2},
        {"repeats count once", NumberArray({3, 3, 1, 3}), {R, W, R, W}, 2},
        {"every slide", NumberArray({4, 3, 2, 1}), {R, R, R, R}, 4},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has its own host with four fresh slides, so colours from an earlier case
        // cannot show up in its result. These variables end with the loop body and release their
        // objects before the next host starts.
        Variant app = StartHost();
        Variant slides = AddPresentation(app, 4);
        Variant range = CallFor(slides, "Range", {c.selection});
        EXPECT_EQ(IntOf(Get(range, "Count")), c.count);
        Put(CallFor(Get(range, "ColorScheme"), "Colors", {1}), "RGB", R);
        EXPECT_EQ(Backgrounds(slides), c.backgrounds);
        Call(app, "Quit");
    }
}

TEST_F(ObjectModelTest, RangeRefusals) {
    struct Case {
        const char* what;
        Variant selection;
        HRESULT hr;
        const char* description;
    };
    // One bad number refuses the whole selection: in {1, 0, 7, 2} the 0 is an empty entry and is
    // skipped, 1 and 2 exist, and 7 still means no range at all. A plain Int(0) is a number and is
    // out of range. The type mismatch comes back as the bare result code without a description.
    Case cases[] = {
        {"number above the count", Int(4), DISP_E_EXCEPTION,
         "Slides.Range : The slide number 4 is out of range; valid numbers are 1 to 3."},
        {"zero", Int(0), DISP_E_EXCEPTION,
         "Slides.Range : The slide number 0 is out of range; valid numbers are 1 to 3."},
        {"negative", Int(-2), DISP_E_EXCEPTION,
         "Slides.Range : The slide number -2 is out of range; valid numbers are 1 to 3."},
        {"one bad number in an array", NumberArray({1, 0, 7, 2}), DISP_E_EXCEPTION,
         "Slides.Range : The slide number 7 is out of range; valid numbers are 1 to 3."},
        {"only empty entries", NumberArray({0, 0, 0}), DISP_E_EXCEPTION, "Slides.Range : No slide was given."},
        {"empty array", NumberArray({}), DISP_E_EXCEPTION, "Slides.Range : No slide was given."},
        {"VT_EMPTY", Variant(), DISP_E_EXCEPTION, "Slides.Range : No slide was given."},
        {"an array entry that is a word", Variant(), DISP_E_TYPEMISMATCH, ""},
    };
    // The last case: an array whose second entry is a BSTR that is no number.
    {
        SAFEARRAYBOUND bound{2, 0};
        SAFEARRAY* array = SafeArrayCreate(VT_VARIANT, 1, &bound);
        LONG at = 0;
        Variant one = Int(1), text = Text("two");
        // SafeArrayPutElement stores a copy of the VARIANT, including a new copy of the string, so
        // one and text keep owning their own values.
        SafeArrayPutElement(array, &at, &one.Get());
        at = 1;
        SafeArrayPutElement(array, &at, &text.Get());
        // Fills in the selection left empty above by taking the last element, so the word case
        // must remain at the end of the list.
        cases[std::size(cases) - 1].selection = Variant::AttachArray(VT_VARIANT, array);
    }
    // One host serves all cases, since a refused Range leaves the slides as they were.
    Variant app = StartHost();
    Variant slides = AddPresentation(app, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome out = RawCall(slides, "Range", {&c.selection});
        EXPECT_EQ(out.hr, c.hr);
        EXPECT_EQ(out.description, c.description);
        EXPECT_TRUE(out.result.IsEmpty());
    }
    // With no slides, every number is out of range.
    Variant none = AddPresentation(app, 0);
    const Variant one = Int(1);
    ExpectHostException(RawCall(none, "Range", {&one}),
                        "Slides.Range : The slide number 1 is out of range; the presentation has no slides.");
}

// Arrays of plain integers are taken too; an array whose tag does not match
// its elements is refused rather than read with the wrong element size.
TEST_F(ObjectModelTest, RangeArraysOfIntegers) {
    Variant app = StartHost();
    Variant slides = AddPresentation(app, 3);
    const auto makeArray = [](VARTYPE type, std::vector<LONG> numbers) {
        // The lower bound is 1 here, while NumberArray's arrays start at 0, so Range has to ask
        // the array for its bounds. That is also why the elements go in at i + 1.
        SAFEARRAYBOUND bound{static_cast<ULONG>(numbers.size()), 1};
        SAFEARRAY* array = SafeArrayCreate(type, 1, &bound);
        for (LONG i = 0; i < static_cast<LONG>(numbers.size()); ++i) {
            LONG at = i + 1;
            SHORT shortValue = static_cast<SHORT>(numbers[static_cast<std::size_t>(i)]);
            // SafeArrayPutElement reads as many bytes as the element type has, so a VT_I2 array
            // needs the address of a real SHORT, not of a LONG.
            void* value = type == VT_I2 ? static_cast<void*>(&shortValue) : &numbers[static_cast<std::size_t>(i)];
            SafeArrayPutElement(array, &at, value);
        }
        return array;
    };
    Variant longs = Variant::AttachArray(VT_I4, makeArray(VT_I4, {3, 1, 3}));
    Variant shorts = Variant::AttachArray(VT_I2, makeArray(VT_I2, {2}));
    // The repeated 3 counts once, as it does in an array of VARIANTs, so {3, 1, 3} gives 2.
    EXPECT_EQ(IntOf(Get(CallFor(slides, "Range", {longs}), "Count")), 2);
    EXPECT_EQ(IntOf(Get(CallFor(slides, "Range", {shorts}), "Count")), 1);

    Variant mislabelled = Variant::AttachArray(VT_I4, makeArray(VT_I4, {1, 2}));
    // Two LONGs take 8 bytes, while two VARIANTs take at least 32, so trusting the tag would read
    // past the end of the data.
    mislabelled.Get().vt = VT_ARRAY | VT_VARIANT;  // says VARIANTs, holds LONGs
    EXPECT_EQ(RawCall(slides, "Range", {&mislabelled}).hr, DISP_E_TYPEMISMATCH);
    mislabelled.Get().vt = VT_ARRAY | VT_I4;  // back to the truth, so it is destroyed as what it is

    // The temporary bound lives until the end of the full expression, long enough for
    // SafeArrayCreate to read it. The refusal depends on the element type; no string is ever put
    // into the array.
    Variant texts = Variant::AttachArray(VT_BSTR, SafeArrayCreate(VT_BSTR, 1, std::array{SAFEARRAYBOUND{1, 0}}.data()));
    EXPECT_EQ(RawCall(slides, "Range", {&texts}).hr, DISP_E_TYPEMISMATCH);
}

TEST_F(ObjectModelTest, ColorsEntries) {
    Variant app = StartHost();
    Variant slides = AddPresentation(app, 2);
    // The scheme belongs to a range of two slides, so one put on an entry must show on both.
    Variant scheme = Get(CallFor(slides, "Range", {NumberArray({1, 2})}), "ColorScheme");
    for (int entry = 1; entry <= 8; ++entry) {
        // Each entry gets a colour of its own, up to 0x010203 * 8 = 0x081018, which stays within
        // the valid range.
        const std::int32_t color = 0x010203 * entry;
        Put(CallFor(scheme, "Colors", {entry}), "RGB", color);
        EXPECT_EQ(SlideColor(slides, 1, entry), color) << entry;
        EXPECT_EQ(SlideColor(slides, 2, entry), color) << entry;
    }
    // 0 and 9 are the nearest numbers outside 1 to 8.
    for (const std::int32_t bad : {0, 9, -1, 100}) {
        const Variant n = Int(bad);
        ExpectHostException(RawCall(scheme, "Colors", {&n}), "ColorScheme.Colors : The entry " + std::to_string(bad) +
                                                                 " is out of range; valid entries are 1 to 8.");
    }
}

TEST_F(ObjectModelTest, RgbValues) {
    Variant app = StartHost();
    Variant slides = AddPresentation(app, 3);
    // The range is given as {3, 1}, so its first slide is slide 3, and slide 2 stays outside as a
    // control.
    Variant entry = CallFor(Get(CallFor(slides, "Range", {NumberArray({3, 1})}), "ColorScheme"), "Colors", {2});
    struct Case {
        std::int32_t value;
        const char* description;  // empty when taken
    };
    // 0xFFFFFF is the last colour taken and 0x1000000 the first refused. The refusal prints the
    // value as 32 unsigned bits in hex, so -1 appears as 0xFFFFFFFF.
    const Case cases[] = {
        {0x00332211, ""},
        {0, ""},
        {0xFFFFFF, ""},
        {0x1000000, "RGBColor.RGB : The colour 0x1000000 is out of range; valid colours are 0 to 0xFFFFFF."},
        {0x7FFFFFFF, "RGBColor.RGB : The colour 0x7FFFFFFF is out of range; valid colours are 0 to 0xFFFFFF."},
        {-1, "RGBColor.RGB : The colour 0xFFFFFFFF is out of range; valid colours are 0 to 0xFFFFFF."},
    };
    std::int32_t kept = 0;  // black, the standard text colour
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const Variant value = Int(c.value);
        const Outcome out = RawPut(entry, "RGB", value);
        // An empty description marks a colour that is taken; the test looks at its first
        // character, which is then the terminating zero.
        if (*c.description) {
            ExpectHostException(out, c.description);
        } else {
            EXPECT_EQ(out.hr, S_OK);
            // Moves on after an accepted put and otherwise keeps the earlier colour, so the reads
            // below also show that a refused put changed nothing.
            kept = c.value;
        }
        // Read back from the range (its first slide) and from each slide.
        EXPECT_EQ(IntOf(Get(entry, "RGB")), kept);
        EXPECT_EQ(SlideColor(slides, 1, 2), kept);
        EXPECT_EQ(SlideColor(slides, 2, 2), 0) << "slide 2 is not in the range";
        EXPECT_EQ(SlideColor(slides, 3, 2), kept);
    }
    // The entry read is the range's first slide's, in the order given.
    Put(CallFor(Get(CallFor(slides, "Item", {3}), "ColorScheme"), "Colors", {2}), "RGB", 0x123456);
    // Slide 1 still has 0xFFFFFF from the last accepted put, so reading 0x123456 shows that the
    // range answers for slide 3, which was named first, and not for the lowest slide number.
    EXPECT_EQ(IntOf(Get(entry, "RGB")), 0x123456);
}

TEST_F(ObjectModelTest, SlideObjectFollowsItsSlide) {
    Variant app = StartHost();
    Variant slides = AddPresentation(app, 2);
    Variant second = CallFor(slides, "Item", {2});
    // Inserting in front pushes the slide from index 2 to 3. The object taken earlier must keep
    // meaning the same slide, not the same place.
    Call(slides, "Add", {1, 1});
    EXPECT_EQ(IntOf(Get(second, "SlideIndex")), 3);
    // Written through the old reference, the colour must land on what is now the third slide.
    Put(CallFor(Get(second, "ColorScheme"), "Colors", {1}), "RGB", 0x00FF00);
    EXPECT_EQ(Backgrounds(slides), (std::vector<std::int32_t>{0xFFFFFF, 0xFFFFFF, 0x00FF00}));
}

}  // namespace
}  // namespace builtintest
