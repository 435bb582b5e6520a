/*
 * Starts the built-in host on a memory backend and calls its objects through IDispatch by member
 * name, as a late-bound client would. Small makers build the Variant arguments; Raw looks up the
 * name, invokes it and gathers all that came back in an Outcome, so tests can check refusals
 * without exceptions. The fixture checks before and after each test that no host runs and no
 * object is alive, so a test must have released its Variants by the time TearDown runs.
 */
#include "tests/builtin/TestHost.h"

#include "platform/ole/OleOwners.h"
#include "platform/ole/TextConversion.h"

#include <memory>

namespace builtintest {

// Widens each char on its own, which is right for ASCII; a multi-byte character would come out as
// several wrong ones.
OleText Utf16(std::string_view ascii) {
    return OleText(ascii.begin(), ascii.end());
}

// A null BSTR, as left by a call that filled in no exception info, becomes an empty string. The
// text is read up to its first zero character.
std::string Utf8(const OLECHAR* text) {
    return text ? ToNarrow(std::basic_string_view<OLECHAR>(text)) : std::string();
}

Variant Short(std::int16_t n) {
    Variant v;
    v.Get().vt = VT_I2;
    v.Get().iVal = n;
    return v;
}

Variant Bool(bool b) {
    return Variant::FromBool(b);
}

Variant Text(std::string_view ascii) {
    Variant v;
    v.Get().vt = VT_BSTR;
    // SysAllocString makes its own copy, so the temporary wide string may go at the end of this
    // line.
    v.Get().bstrVal = SysAllocString(Utf16(ascii).c_str());
    return v;
}

Variant Double(double d) {
    Variant v;
    v.Get().vt = VT_R8;
    v.Get().dblVal = d;
    return v;
}

Variant Error(SCODE code) {
    Variant v;
    v.Get().vt = VT_ERROR;
    v.Get().scode = code;
    return v;
}

// Numbers equal to emptyMarker become VT_EMPTY elements: with marker 0, {1, 0, 7, 2} gives 1,
// empty, 7, 2. No numbers give an array without elements.
Variant NumberArray(std::vector<std::int32_t> numbers, std::int32_t emptyMarker) {
    SAFEARRAYBOUND bound{static_cast<ULONG>(numbers.size()), 0};
    SAFEARRAY* array = SafeArrayCreate(VT_VARIANT, 1, &bound);
    for (LONG i = 0; i < static_cast<LONG>(numbers.size()); ++i) {
        Variant element = numbers[static_cast<std::size_t>(i)] == emptyMarker
                              ? Variant()
                              : Variant::FromInt(numbers[static_cast<std::size_t>(i)]);
        // The lower bound is 0, so i serves directly as the index. The array stores a copy and
        // element is dropped on each round.
        SafeArrayPutElement(array, &i, &element.Get());
    }
    return Variant::AttachArray(VT_VARIANT, array);
}

Outcome Raw(const Variant& target, std::string_view name, WORD flags, const std::vector<const Variant*>& args) {
    Outcome out;
    IDispatch* object = target.Get().pdispVal;
    OleText wide = Utf16(name);
    LPOLESTR names[] = {wide.data()};
    DISPID id = DISPID_UNKNOWN;
    out.lookup = object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    // An unknown name ends here without an Invoke; hr repeats the lookup's failure so that callers
    // can check one field.
    if (FAILED(out.lookup)) {
        out.hr = out.lookup;
        return out;
    }

    std::vector<VARIANT> slots;
    // Invoke expects the arguments last first: Add(1, 2) is passed as {2, 1}. The slots share
    // strings and arrays with args, which must therefore outlive the call.
    for (auto it = args.rbegin(); it != args.rend(); ++it) slots.push_back((*it)->Get());  // shallow, not owned
    DISPID putId = DISPID_PROPERTYPUT;
    DISPPARAMS params{slots.data(), nullptr, static_cast<UINT>(slots.size()), 0};
    // A property put has to pass its new value as the named argument DISPID_PROPERTYPUT.
    if (flags & DISPATCH_PROPERTYPUT) {
        params.rgdispidNamedArgs = &putId;
        params.cNamedArgs = 1;
    }
    UniqueExcepInfo info;
    out.hr = object->Invoke(id, IID_NULL, 0, flags, &params, out.result.Receive(), info.AddressOf(), &out.argErr);
    // The texts are copied into out while info still holds the strings they come from.
    out.source = Utf8(info.Get().bstrSource);
    out.description = Utf8(info.Get().bstrDescription);
    out.scode = info.Get().scode;
    return out;
}

// A wrong type marks the test as failed but does not stop it; lVal is read all the same.
std::int32_t IntOf(const Variant& v) {
    EXPECT_EQ(v.Type(), VT_I4);
    return v.Get().lVal;
}

void HostTest::SetUp() {
    ASSERT_FALSE(hosts::builtin::HostRunning()) << "a host of an earlier test is still running";
    ASSERT_EQ(hosts::builtin::LiveObjectCount(), 0u);
    // The leak count restarts after the apartment is made, and TearDown reads it before the
    // apartment goes, so the measured span lies within the apartment's life.
    apartment_.emplace();
    leaks_.Restart();
}

void HostTest::TearDown() {
    EXPECT_EQ(hosts::builtin::LiveObjectCount(), 0u) << "objects of the host are still referenced";
    EXPECT_FALSE(hosts::builtin::HostRunning());
    leaks_.ExpectNoneLeft();
    apartment_.reset();
}

Variant HostTest::StartHost() {
    IDispatch* app = nullptr;
    const HRESULT hr = hosts::builtin::CreateApplication(
        [this] {
            // Counts how often the host asks for a backend. The factory captures this, so it must
            // not be called after the fixture is gone.
            ++backendsMade_;
            return std::make_unique<hosts::builtin::MemoryBackend>();
        },
        IID_IDispatch, reinterpret_cast<void**>(&app));
    EXPECT_EQ(hr, S_OK);
    return Variant::AttachDispatch(app);
}

HostTest::EveryKind HostTest::StartWithEveryKind() {
    EveryKind made;
    made.app = StartHost();
    // This has to come before ActivePresentation, which fails with nothing open, and before Item
    // and Range, which need a slide 1.
    made.slides = AddPresentation(made.app, 2);
    made.presentations = Get(made.app, "Presentations");
    made.presentation = Get(made.app, "ActivePresentation");
    made.slide = CallFor(made.slides, "Item", {1});
    made.range = CallFor(made.slides, "Range", {1});
    made.scheme = Get(made.range, "ColorScheme");
    made.entry = CallFor(made.scheme, "Colors", {1});
    return made;
}

// Gives back the Slides collection, not the presentation. It relies on Add making the new
// presentation active. Slide i goes in at index i, so each one is appended, all with layout 2.
Variant HostTest::AddPresentation(const Variant& app, int slides) {
    Call(Get(app, "Presentations"), "Add");
    Variant all = Get(Get(app, "ActivePresentation"), "Slides");
    for (int i = 1; i <= slides; ++i) Call(all, "Add", {i, 2});
    return all;
}

}  // namespace builtintest
