// LateBoundCall chains and the recolour command against the same calls
// written by hand as raw GetIDsOfNames + Invoke, both on the built-in host:
// the hand-written form is the limit for late binding.
#include "automation/LateBoundCall.h"
#include "commands/HostCommands.h"
#include "commands/RecolourCommand.h"
#include "hosts/selection/HostRegistration.h"
#include "hosts/selection/HostSelection.h"
#include "platform/ole/ComApartment.h"
#include "platform/ole/OleOwners.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

namespace {

constexpr std::string_view kElevenSlides = "1,2,3,4,5,6,7,8,9,10,11";

// The built-in host with one presentation of eleven slides, for as long as a benchmark runs.
class Host {
public:
    Host() {
        StartHost(app_);
        AddPresentation(app_);
        for (int n = 0; n < 11; ++n) AddSlide(app_);
    }
    ~Host() {
        QuitHost(app_);
        app_.Clear();
    }
    const Variant& App() const { return app_; }
    IDispatch* Dispatch() const { return app_.Get().pdispVal; }

private:
    const platform::ole::ScopedClassRegistration builtInHost_ =
        hosts::selection::RegisterHosts(hosts::selection::HostChoice::BuiltIn, hosts::selection::BuiltInWindow::None);
    const ComApartment apartment_;
    Variant app_;
};

// ---- The hand-written chain: raw calls on raw VARIANTs, cleared by hand.

void Check(HRESULT hr) {
    if (hr != S_OK) throw std::runtime_error("host call failed");
}

DISPID Lookup(IDispatch* target, const char16_t* name) {
    LPOLESTR names[1] = {const_cast<LPOLESTR>(name)};
    DISPID id = DISPID_UNKNOWN;
    Check(target->GetIDsOfNames(IID_NULL, names, 1, GetThreadLocale(), &id));
    return id;
}

// A get or a call with arguments (rgvarg order: last argument first) that takes a result.
void RawFor(IDispatch* target, const char16_t* name, VARIANT* args, UINT argCount, VARIANT* result) {
    const DISPID id = Lookup(target, name);
    DISPPARAMS params{args, nullptr, argCount, 0};
    const WORD flags = argCount == 0 ? WORD(DISPATCH_METHOD | DISPATCH_PROPERTYGET) : WORD(DISPATCH_METHOD);
    VariantInit(result);
    Check(target->Invoke(id, IID_NULL, 0, flags, &params, result, nullptr, nullptr));
    if (V_VT(result) != VT_DISPATCH && V_VT(result) != VT_I4) throw std::runtime_error("unexpected result");
}

// A put of one plain value (VT_I4 or VT_BOOL), which owns nothing to clear.
void RawPut(IDispatch* target, const char16_t* name, VARIANT arg) {
    const DISPID id = Lookup(target, name);
    DISPID putId = DISPID_PROPERTYPUT;
    DISPPARAMS params{&arg, &putId, 1, 1};
    Check(target->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr, nullptr));
}

struct RawChain {
    UniqueVariant values[5];
};

void RawEntryChange(IDispatch* app, VARIANT& selection, std::int32_t entry, std::int32_t colour) {
    RawChain c;
    RawFor(app, u"ActivePresentation", nullptr, 0, c.values[0].AddressOf());
    RawFor(V_DISPATCH(c.values[0].AddressOf()), u"Slides", nullptr, 0, c.values[1].AddressOf());
    RawFor(V_DISPATCH(c.values[1].AddressOf()), u"Range", &selection, 1, c.values[2].AddressOf());
    RawFor(V_DISPATCH(c.values[2].AddressOf()), u"ColorScheme", nullptr, 0, c.values[3].AddressOf());
    VARIANT entryArg;
    VariantInit(&entryArg);
    V_VT(&entryArg) = VT_I4;
    V_I4(&entryArg) = entry;
    RawFor(V_DISPATCH(c.values[3].AddressOf()), u"Colors", &entryArg, 1, c.values[4].AddressOf());
    VARIANT value;
    VariantInit(&value);
    V_VT(&value) = VT_I4;
    V_I4(&value) = colour;
    RawPut(V_DISPATCH(c.values[4].AddressOf()), u"RGB", value);
}

// The selection built from the text by hand: from_chars per piece into an
// eleven-element VARIANT array, unused slots left empty.
void RawSelection(std::string_view text, VARIANT& selection) {
    SAFEARRAYBOUND bound{11, 0};
    SAFEARRAY* array = SafeArrayCreate(VT_VARIANT, 1, &bound);
    if (!array) throw std::runtime_error("no array");
    LONG index = 0;
    for (std::size_t at = 0; at <= text.size(); ++index) {
        const std::size_t comma = std::min(text.find(',', at), text.size());
        std::int32_t number = 0;
        std::from_chars(text.data() + at, text.data() + comma, number);
        VARIANT slot;
        VariantInit(&slot);
        V_VT(&slot) = VT_I4;
        V_I4(&slot) = number;
        SafeArrayPutElement(array, &index, &slot);
        at = comma + 1;
    }
    VariantInit(&selection);
    V_VT(&selection) = VT_ARRAY | VT_VARIANT;
    V_ARRAY(&selection) = array;
}

// ---- Chains of three gets: ActivePresentation, Slides, Count.

void LateBoundGetChain(benchmark::State& state) {
    Host host;
    for (auto _ : state) {
        const Variant count = Get(Get(Get(host.App(), "ActivePresentation"), "Slides"), "Count");
        benchmark::DoNotOptimize(count.Get().lVal);
    }
}
BENCHMARK(LateBoundGetChain);

void HandWrittenGetChain(benchmark::State& state) {
    Host host;
    for (auto _ : state) {
        RawChain c;
        RawFor(host.Dispatch(), u"ActivePresentation", nullptr, 0, c.values[0].AddressOf());
        RawFor(V_DISPATCH(c.values[0].AddressOf()), u"Slides", nullptr, 0, c.values[1].AddressOf());
        RawFor(V_DISPATCH(c.values[1].AddressOf()), u"Count", nullptr, 0, c.values[2].AddressOf());
        benchmark::DoNotOptimize(V_I4(c.values[2].AddressOf()));
    }
}
BENCHMARK(HandWrittenGetChain);

// ---- One put: Visible on the application.

void LateBoundPut(benchmark::State& state) {
    Host host;
    for (auto _ : state) ShowHost(host.App(), false);
}
BENCHMARK(LateBoundPut);

void HandWrittenPut(benchmark::State& state) {
    Host host;
    for (auto _ : state) {
        VARIANT visible;
        VariantInit(&visible);
        V_VT(&visible) = VT_BOOL;
        V_BOOL(&visible) = VARIANT_FALSE;
        RawPut(host.Dispatch(), u"Visible", visible);
    }
}
BENCHMARK(HandWrittenPut);

// ---- Button6 with eleven numbers and both lists: twelve calls per click.

void Button6Click(benchmark::State& state) {
    Host host;
    const ReadItemIndex background = [] { return 2; };
    const ReadItemIndex text = [] { return 4; };
    for (auto _ : state) RecolourSlides(host.App(), kElevenSlides, background, text);
}
BENCHMARK(Button6Click);

void HandWrittenButton6Chain(benchmark::State& state) {
    Host host;
    for (auto _ : state) {
        UniqueVariant selection;
        RawSelection(kElevenSlides, *selection.Put());
        RawEntryChange(host.Dispatch(), *selection.AddressOf(), 1, 0x00FF0000);
        RawEntryChange(host.Dispatch(), *selection.AddressOf(), 2, 0x00FFFFFF);
    }
}
BENCHMARK(HandWrittenButton6Chain);

}  // namespace
