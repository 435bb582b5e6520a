// Every form in which a client may send a number or a flag, as a server's
// Invoke converts it (VariantChangeType): what the host did with each, read
// back through the host itself, and the refusals with the argument's
// position. On Windows against oleaut32's own conversions.
#include "tests/builtin/TestHost.h"
#include "tests/support/VariantForm.h"

#include <limits>

namespace builtintest {
namespace {

using testsupport::VariantForm;

// One argument as a client sends it.
struct Form {
    const char* name;
    VariantForm value;
    bool byReference = false;
};

Variant ValueOf(const VariantForm& form) {
    Variant v;
    testsupport::FillVariant(form, v.Get());
    return v;
}

// The form as it crosses: the value itself, or a reference to it, which owns nothing.
class Sent {
public:
    // value_ is filled first in both cases, because a reference needs a payload to point at. For
    // VT_I2 by reference, reference_ gets VT_BYREF | VT_I2 and the address of the number inside
    // value_.
    explicit Sent(const Form& form) : value_(ValueOf(form.value)) {
        if (!form.byReference) return;
        reference_.Get().vt = VT_BYREF | form.value.vt;
        reference_.Get().byref = testsupport::PayloadOf(value_.Get());
        byReference_ = true;
    }
    // Empties reference_ without clearing it, since the payload it points at belongs to value_.
    ~Sent() { reference_.Detach(); }
    // A copied reference_ would still point into the first object's value_, so copying is ruled
    // out.
    Sent(const Sent&) = delete;
    Sent& operator=(const Sent&) = delete;

    const Variant& Get() const { return byReference_ ? reference_ : value_; }

private:
    Variant value_;
    Variant reference_;
    bool byReference_ = false;
};

constexpr HRESULT kOk = S_OK;

// The slide number each form gives Slides.Item on three slides: its SlideIndex.
struct NumberCase {
    Form form;
    HRESULT result;
    std::int32_t slide;  // on success
};

// clang-format off
const NumberCase kNumbers[] = {
    {{"VT_I4", {VT_I4, 2}}, kOk, 2},
    {{"VT_I2", {VT_I2, 2}}, kOk, 2},
    {{"VT_I1", {VT_I1, 3}}, kOk, 3},
    {{"VT_UI1", {VT_UI1, 2}}, kOk, 2},
    {{"VT_UI2", {VT_UI2, 3}}, kOk, 3},
    {{"VT_UI4", {VT_UI4, 1}}, kOk, 1},
    {{"VT_I8", {VT_I8, 2}}, kOk, 2},
    {{"VT_UI8", {VT_UI8, 3}}, kOk, 3},
    {{"VT_INT", {VT_INT, 2}}, kOk, 2},
    {{"VT_UINT", {VT_UINT, 1}}, kOk, 1},
    {{"VT_R8 whole", {VT_R8, 0, 2.0}}, kOk, 2},
    {{"VT_R8 half, down to even", {VT_R8, 0, 2.5}}, kOk, 2},
    {{"VT_R8 half, up to even", {VT_R8, 0, 1.5}}, kOk, 2},
    {{"VT_R8 below a half", {VT_R8, 0, 2.4}}, kOk, 2},
    {{"VT_R4 half", {VT_R4, 0, 2.5}}, kOk, 2},
    {{"VT_CY 2.5", {VT_CY, 25000}}, kOk, 2},
    {{"VT_CY 3", {VT_CY, 30000}}, kOk, 3},
    {{"VT_DECIMAL 2.5", {VT_DECIMAL, 0, 0, nullptr, 25, 1}}, kOk, 2},
    {{"VT_BSTR digits", {VT_BSTR, 0, 0, OLESTR("2")}}, kOk, 2},
    {{"VT_BSTR in blanks", {VT_BSTR, 0, 0, OLESTR(" 3 ")}}, kOk, 3},
    {{"VT_BSTR with a fraction", {VT_BSTR, 0, 0, OLESTR("2.5")}}, kOk, 2},
    {{"VT_BSTR with an exponent", {VT_BSTR, 0, 0, OLESTR("3e0")}}, kOk, 3},
    {{"VT_BSTR hexadecimal", {VT_BSTR, 0, 0, OLESTR("&H2")}}, kOk, 2},
    {{"VT_I4 by reference", {VT_I4, 3}, true}, kOk, 3},
    {{"VT_I2 by reference", {VT_I2, 1}, true}, kOk, 1},
    {{"VT_UI1 by reference", {VT_UI1, 2}, true}, kOk, 2},
    {{"VT_R8 by reference", {VT_R8, 0, 2.5}, true}, kOk, 2},
    {{"VT_BSTR by reference", {VT_BSTR, 0, 0, OLESTR("3")}, true}, kOk, 3},
    {{"VT_CY by reference", {VT_CY, 10000}, true}, kOk, 1},
    {{"VT_DECIMAL by reference", {VT_DECIMAL, 0, 0, nullptr, 15, 1}, true}, kOk, 2},
    {{"VT_I8 by reference", {VT_I8, 2}, true}, kOk, 2},
    // Converted, then refused by the host as any slide number out of range is.
    {{"VT_BOOL true is -1", {VT_BOOL, VARIANT_TRUE}}, DISP_E_EXCEPTION, 0},
    {{"VT_R8 rounded past the end", {VT_R8, 0, 3.5}}, DISP_E_EXCEPTION, 0},
    {{"VT_DECIMAL rounded past the end", {VT_DECIMAL, 0, 0, nullptr, 35, 1}}, DISP_E_EXCEPTION, 0},
    // Refused before the host sees them.
    {{"VT_BSTR a word", {VT_BSTR, 0, 0, OLESTR("two")}}, DISP_E_TYPEMISMATCH, 0},
    {{"VT_BSTR empty", {VT_BSTR, 0, 0, OLESTR("")}}, DISP_E_TYPEMISMATCH, 0},
    {{"VT_BSTR a word by reference", {VT_BSTR, 0, 0, OLESTR("x")}, true}, DISP_E_TYPEMISMATCH, 0},
    {{"VT_NULL", {VT_NULL}}, DISP_E_TYPEMISMATCH, 0},
    {{"VT_EMPTY, a required argument left out", {VT_EMPTY}}, DISP_E_TYPEMISMATCH, 0},
    {{"VT_ERROR left out", {VT_ERROR, static_cast<long long>(DISP_E_PARAMNOTFOUND)}}, DISP_E_TYPEMISMATCH, 0},
    {{"VT_R8 too large", {VT_R8, 0, 1e10}}, DISP_E_OVERFLOW, 0},
    {{"VT_R8 too large by reference", {VT_R8, 0, 1e10}, true}, DISP_E_OVERFLOW, 0},
    {{"VT_I8 too large", {VT_I8, 1LL << 40}}, DISP_E_OVERFLOW, 0},
    {{"VT_BSTR too large", {VT_BSTR, 0, 0, OLESTR("99999999999")}}, DISP_E_OVERFLOW, 0},
    {{"VT_CY too large", {VT_CY, std::numeric_limits<long long>::max()}}, DISP_E_OVERFLOW, 0},
};
// clang-format on

class ArgumentFormsTest : public HostTest {};

// A successful row proves the converted number by the SlideIndex of the slide that comes back: the
// double 2.5 must give slide 2, and the decimal 15 with scale 1, which is 1.5, must also give 2.
// The double 3.5 rounds to 4, past the last of the three slides, so it converts and then fails in
// the host.
TEST_F(ArgumentFormsTest, ASlideNumberInEveryForm) {
    Variant app = StartHost();
    Variant slides = AddPresentation(app, 3);
    for (const NumberCase& c : kNumbers) {
        SCOPED_TRACE(c.form.name);
        const Sent sent(c.form);
        const Outcome out = RawCall(slides, "Item", {&sent.Get()});
        ASSERT_EQ(out.hr, c.result) << std::hex << out.hr;
        if (c.result == S_OK) {
            EXPECT_EQ(IntOf(Get(out.result, "SlideIndex")), c.slide);
        } else if (c.result != DISP_E_EXCEPTION) {
            // Item takes a single argument, so a failed conversion must name position 0.
            // DISP_E_EXCEPTION rows are left out because there the argument converted and the host
            // refused the number.
            EXPECT_EQ(out.argErr, 0u);
        }
    }
}

// Slides.Add(index, layout): each argument converted on its own; a refusal
// names its position in rgvarg (the last argument is 0), and adds nothing.
TEST_F(ArgumentFormsTest, TwoArgumentsEachConverted) {
    Variant app = StartHost();
    Variant slides = AddPresentation(app, 1);
    struct Case {
        const char* name;
        Form index;
        Form layout;
        HRESULT result;
        // Position in rgvarg, which holds the arguments in reverse: for Add(index, layout) the
        // layout is 0 and the index is 1. Compared for refused rows only.
        UINT argErr;
    };
    // The accepted rows insert at index 2, 1 and 1: currency is scaled by 10,000, so 10000 is 1,
    // and the decimal 10 with scale 1 is also 1. The rows that are too large hold 1e12 and 2 to
    // the 33rd, both past 32 bits.
    const Case cases[] = {
        {"a text and a double", {"", {VT_BSTR, 0, 0, OLESTR("2")}}, {"", {VT_R8, 0, 1.0}}, S_OK, 0},
        {"currency and a byte", {"", {VT_CY, 10000}}, {"", {VT_UI1, 2}}, S_OK, 0},
        {"a decimal and a text by reference",
         {"", {VT_DECIMAL, 0, 0, nullptr, 10, 1}},
         {"", {VT_BSTR, 0, 0, OLESTR("12")}, true},
         S_OK,
         0},
        {"a word first", {"", {VT_BSTR, 0, 0, OLESTR("first")}}, {"", {VT_I4, 1}}, DISP_E_TYPEMISMATCH, 1},
        {"a word second", {"", {VT_I4, 1}}, {"", {VT_BSTR, 0, 0, OLESTR("blank")}}, DISP_E_TYPEMISMATCH, 0},
        {"too large first", {"", {VT_R8, 0, 1e12}}, {"", {VT_I4, 1}}, DISP_E_OVERFLOW, 1},
        {"too large second", {"", {VT_I4, 1}}, {"", {VT_UI8, 1LL << 33}}, DISP_E_OVERFLOW, 0},
    };
    // Slides expected so far: the one from AddPresentation and one more per accepted row, so 2, 3,
    // 4, and then still 4 through the four refused rows.
    std::int32_t count = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both must live until the call is over, as a by-reference form points into its Sent.
        const Sent index(c.index), layout(c.layout);
        const Outcome out = RawCall(slides, "Add", {&index.Get(), &layout.Get()});
        ASSERT_EQ(out.hr, c.result) << std::hex << out.hr;
        if (c.result == S_OK) {
            ++count;
        } else {
            EXPECT_EQ(out.argErr, c.argErr);
        }
        // Read after refused rows as well, so an Add that failed but still inserted a slide is
        // caught in its own row.
        EXPECT_EQ(IntOf(Get(slides, "Count")), count);
    }
}

// The flag of Visible and the colour of RGB, put in every form.
TEST_F(ArgumentFormsTest, PutsConvertTheirValue) {
    Variant app = StartHost();
    Variant slides = AddPresentation(app, 1);
    struct FlagCase {
        Form form;
        HRESULT result;
        // What Visible must read after the row. A refused put must leave the flag alone, so the
        // two refused rows carry over the true set by the decimal row before them.
        bool visible;
    };
    // Numbers other than zero count as true without being rounded first: the double 0.5 and the
    // decimal 5 with scale 1, also 0.5, both give true, though as an integer 0.5 would round to 0.
    const FlagCase flags[] = {
        {{"the word True", {VT_BSTR, 0, 0, OLESTR("True")}}, S_OK, true},
        {{"the word false", {VT_BSTR, 0, 0, OLESTR("false")}}, S_OK, false},
        {{"a text of a number", {VT_BSTR, 0, 0, OLESTR("-1")}}, S_OK, true},
        {{"a text of zero", {VT_BSTR, 0, 0, OLESTR("0")}}, S_OK, false},
        {{"a double", {VT_R8, 0, 0.5}}, S_OK, true},
        {{"a zero double", {VT_R8, 0, 0.0}}, S_OK, false},
        {{"a byte", {VT_UI1, 1}}, S_OK, true},
        {{"a 64-bit zero", {VT_I8}}, S_OK, false},
        {{"currency", {VT_CY, 10000}}, S_OK, true},
        {{"VT_BOOL by reference", {VT_BOOL, VARIANT_FALSE}, true}, S_OK, false},
        {{"a decimal", {VT_DECIMAL, 0, 0, nullptr, 5, 1}}, S_OK, true},
        {{"another word", {VT_BSTR, 0, 0, OLESTR("yes")}}, DISP_E_TYPEMISMATCH, true},
        {{"null", {VT_NULL}}, DISP_E_TYPEMISMATCH, true},
    };
    for (const FlagCase& c : flags) {
        SCOPED_TRACE(c.form.name);
        const Sent sent(c.form);
        const Outcome out = RawPut(app, "Visible", sent.Get());
        ASSERT_EQ(out.hr, c.result) << std::hex << out.hr;
        if (c.result != S_OK) {
            EXPECT_EQ(out.argErr, 0u);
        }
        // S_OK from the put does not show which value was stored, so the flag is fetched again.
        const Outcome now = RawGet(app, "Visible");
        ASSERT_EQ(now.hr, S_OK);
        EXPECT_EQ(now.result.Get().boolVal != VARIANT_FALSE, c.visible);
    }

    Variant entry = CallFor(Get(CallFor(slides, "Range", {1}), "ColorScheme"), "Colors", {1});
    struct ColourCase {
        Form form;
        HRESULT result;
        // The colour after the row. The two refused rows repeat 0x00FF00FF, set by the unsigned
        // row just before them, because a failed put must not change the entry.
        std::int32_t colour;
    };
    // 16.5 lies halfway and goes to its even neighbour, 16. 1e20 is past 32 bits and is refused,
    // not cut down to fit.
    const ColourCase colours[] = {
        {{"a text", {VT_BSTR, 0, 0, OLESTR("255")}}, S_OK, 255},
        {{"a text of hexadecimal", {VT_BSTR, 0, 0, OLESTR("&HFF00")}}, S_OK, 0xFF00},
        {{"a double", {VT_R8, 0, 16.5}}, S_OK, 16},
        {{"an unsigned 32-bit", {VT_UI4, 0x00FF00FF}}, S_OK, 0x00FF00FF},
        {{"too large", {VT_R8, 0, 1e20}}, DISP_E_OVERFLOW, 0x00FF00FF},
        {{"a word", {VT_BSTR, 0, 0, OLESTR("red")}}, DISP_E_TYPEMISMATCH, 0x00FF00FF},
    };
    for (const ColourCase& c : colours) {
        SCOPED_TRACE(c.form.name);
        const Sent sent(c.form);
        const Outcome out = RawPut(entry, "RGB", sent.Get());
        ASSERT_EQ(out.hr, c.result) << std::hex << out.hr;
        EXPECT_EQ(IntOf(Get(entry, "RGB")), c.colour);
    }
}

// Slides.Range takes one number or an array of them, each element converted.
TEST_F(ArgumentFormsTest, RangeConvertsEveryElement) {
    Variant app = StartHost();
    Variant slides = AddPresentation(app, 3);
    // Makes a one-dimensional array with lower bound 0. The forms must be of the array's own type
    // unless that is VT_VARIANT, where the elements keep their own types; byReference is not used.
    // AttachArray takes over the array, so the returned Variant owns it.
    const auto array = [](VARTYPE type, std::initializer_list<Form> forms) {
        SAFEARRAYBOUND bound{static_cast<ULONG>(forms.size()), 0};
        SAFEARRAY* made = SafeArrayCreate(type, 1, &bound);
        LONG i = 0;
        for (const Form& form : forms) {
            Variant value = ValueOf(form.value);
            // SafeArrayPutElement expects a different pointer per element type: the address of a
            // VARIANT, the BSTR itself, or the address of the plain value. The members of the
            // VARIANT's union share one address, so &llVal serves VT_R8 and VT_UI1 alike, and the
            // array's element size decides how many bytes are copied.
            if (type == VT_VARIANT)
                SafeArrayPutElement(made, &i, &value.Get());
            else if (type == VT_BSTR)
                SafeArrayPutElement(made, &i, value.Get().bstrVal);
            else
                SafeArrayPutElement(made, &i, &value.Get().llVal);
            ++i;
        }
        return Variant::AttachArray(type, made);
    };
    struct Case {
        const char* name;
        Variant value;
        HRESULT result;
        std::int32_t count;
    };
    // The doubles 1.0, 2.5 and 3.0 become slides 1, 2 and 3, since 2.5 goes to the even 2. One bad
    // element refuses the whole call, even when the element before it converted.
    Case cases[] = {
        {"a text", Text("2"), S_OK, 1},
        {"a double", Double(3.0), S_OK, 1},
        {"texts", array(VT_BSTR, {{"", {VT_BSTR, 0, 0, OLESTR("1")}}, {"", {VT_BSTR, 0, 0, OLESTR("3")}}}), S_OK, 2},
        {"doubles", array(VT_R8, {{"", {VT_R8, 0, 1.0}}, {"", {VT_R8, 0, 2.5}}, {"", {VT_R8, 0, 3.0}}}), S_OK, 3},
        {"bytes", array(VT_UI1, {{"", {VT_UI1, 2}}, {"", {VT_UI1, 3}}}), S_OK, 2},
        {"variants of every kind",
         array(VT_VARIANT, {{"", {VT_BSTR, 0, 0, OLESTR("1")}}, {"", {VT_R8, 0, 2.0}}, {"", {VT_CY, 30000}}}), S_OK, 3},
        {"a word among them", array(VT_VARIANT, {{"", {VT_I4, 1}}, {"", {VT_BSTR, 0, 0, OLESTR("x")}}}),
         DISP_E_TYPEMISMATCH, 0},
        {"one too large", array(VT_R8, {{"", {VT_R8, 0, 1.0}}, {"", {VT_R8, 0, 1e10}}}), DISP_E_OVERFLOW, 0},
        {"a word", Text("all"), DISP_E_TYPEMISMATCH, 0},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome out = RawCall(slides, "Range", {&c.value});
        ASSERT_EQ(out.hr, c.result) << std::hex << out.hr;
        if (c.result == S_OK) {
            EXPECT_EQ(IntOf(Get(out.result, "Count")), c.count);
        } else {
            // The position is that of the argument, not of the element: a word at index 1 of the
            // array still gives 0, as Range has a single argument.
            EXPECT_EQ(out.argErr, 0u);
        }
    }
}

}  // namespace
}  // namespace builtintest
