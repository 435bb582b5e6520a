// One host call by member name on a dispatch reference held in a Variant.
#pragma once

#include "automation/Variant.h"

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

enum class CallForm { Get, Call, Put };

// One argument of a call: a 32-bit integer (sent as VT_I4), a Boolean (sent as
// VT_BOOL) or a Variant (sent unchanged; the caller keeps ownership).
class Arg {
public:
    Arg(std::int32_t value) noexcept : kind_(Kind::Int), int_(value) {}
    Arg(bool value) noexcept : kind_(Kind::Bool), bool_(value) {}
    Arg(const Variant& value) noexcept : kind_(Kind::Variant), variant_(&value) {}
    Arg(const char*) = delete;  // no call passes a string; stops a pointer turning into a bool

    // Fills a DISPPARAMS slot. A Variant goes by a shallow copy of its VARIANT:
    // the same payload, the same array, no VT_BYREF; the slot owns nothing.
    VARIANT ToSlot() const noexcept;

private:
    enum class Kind { Int, Bool, Variant } kind_;
    union {
        std::int32_t int_;
        bool bool_;
        const Variant* variant_;
    };
};

// Makes the call. When result is given it receives the call's result, and it is
// VT_EMPTY after a failure. Raises EVariantInvalidOpError, EOleError,
// EOleSysError or EOleException.
void LateBoundCall(const Variant& target, std::string_view member, CallForm form, std::span<const Arg> args,
                   Variant* result);

// The notation of the command chains.
// get X on target -> result
Variant Get(const Variant& target, std::string_view member);
// call X(args) on target, no result taken
void Call(const Variant& target, std::string_view member, std::initializer_list<Arg> args = {});
// call X(args) on target -> result
Variant CallFor(const Variant& target, std::string_view member, std::initializer_list<Arg> args);
// put X = value on target
void Put(const Variant& target, std::string_view member, Arg value);
