// Helpers of the host's tests: starting a host, plain IDispatch calls that
// keep every code and the exception details, and the leak checks.
#pragma once

#include "automation/LateBoundCall.h"
#include "automation/OleErrors.h"
#include "automation/Variant.h"
#include "hosts/builtin/Application.h"
#include "hosts/builtin/MemoryBackend.h"
#include "platform/ole/ComApartment.h"
#include "tests/support/LeakGuard.h"
#include "tests/support/OleCounts.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace builtintest {

// Text in the system's UTF-16 units.
using OleText = std::basic_string<OLECHAR>;

OleText Utf16(std::string_view ascii);
std::string Utf8(const OLECHAR* text);

inline Variant Int(std::int32_t n) {
    return Variant::FromInt(n);
}
Variant Short(std::int16_t n);
Variant Bool(bool b);
Variant Text(std::string_view ascii);
Variant Double(double d);
Variant Error(SCODE code);
// A VT_ARRAY | VT_VARIANT of the values, each a slide number or VT_EMPTY (0 here means "empty").
Variant NumberArray(std::vector<std::int32_t> numbers, std::int32_t emptyMarker = 0);

// What one plain IDispatch call gave.
struct Outcome {
    HRESULT lookup = S_OK;  // GetIDsOfNames
    HRESULT hr = S_OK;      // Invoke, or the lookup's failure when it failed
    Variant result;
    std::string source;
    std::string description;
    SCODE scode = 0;
    UINT argErr = 0xFFFFFFFF;
};

// Looks the name up and invokes it with flags; args in the order written.
// A put sends the one value with DISPID_PROPERTYPUT named.
Outcome Raw(const Variant& target, std::string_view name, WORD flags, const std::vector<const Variant*>& args = {});
inline Outcome RawGet(const Variant& target, std::string_view name) {
    return Raw(target, name, DISPATCH_METHOD | DISPATCH_PROPERTYGET);
}
inline Outcome RawCall(const Variant& target, std::string_view name, const std::vector<const Variant*>& args = {}) {
    return Raw(target, name, DISPATCH_METHOD, args);
}
inline Outcome RawPut(const Variant& target, std::string_view name, const Variant& value) {
    return Raw(target, name, DISPATCH_PROPERTYPUT, {&value});
}

std::int32_t IntOf(const Variant& v);

// Every test starts with no host running and ends with every object of the
// host, every BSTR and every array of the layer given back.
class HostTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A host over the in-memory model (no window), as CoCreateInstance gives it.
    Variant StartHost();
    // The application, a presentation with n slides (layout 2), its Slides.
    Variant AddPresentation(const Variant& app, int slides);

    // One object of every kind, on a host with one presentation of two slides.
    struct EveryKind {
        Variant app, presentations, presentation, slides, slide, range, scheme, entry;
    };
    EveryKind StartWithEveryKind();

    int backendsMade_ = 0;

private:
    std::optional<ComApartment> apartment_;
    testhost::LeakGuard leaks_;
};

}  // namespace builtintest
