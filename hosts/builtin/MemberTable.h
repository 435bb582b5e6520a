// What the host's objects answer, as a table of members, and what a call
// that has passed the table's checks hands to the object's own code.
#pragma once

#include "platform/ole/OleAutomation.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace hosts::builtin {

// What one argument must be, converted as a server's Invoke converts its
// arguments, by VariantChangeType's rules (texts of numbers in the user's
// locale, numbers rounded half to even, by reference too): Integer to VT_I4,
// Flag to VT_BOOL. What does not convert is DISP_E_TYPEMISMATCH, what is out
// of range DISP_E_OVERFLOW, each with the argument's position. Value:
// anything; the member looks at it itself.
enum class ArgKind { Integer, Flag, Value };

struct ArgRule {
    ArgKind kind;
    bool optional = false;  // may be left out, or sent as VT_EMPTY or VT_ERROR DISP_E_PARAMNOTFOUND
};

// Which forms a member answers; a call in any other form is DISP_E_MEMBERNOTFOUND.
enum Access : unsigned {
    kGet = 1,     // property get, no arguments
    kPut = 2,     // property put, one value of putKind
    kMethod = 4,  // a call with the arguments in args
};

struct Member {
    std::string_view name;  // matched without regard to ASCII case
    DISPID id;
    unsigned access;
    std::vector<ArgRule> args;  // of the method form
    ArgKind putKind = ArgKind::Integer;
};

using MemberTable = std::vector<Member>;

// One checked argument: left out, or its value (VT_BYREF resolved).
struct Argument {
    bool given = false;
    std::int32_t number = 0;         // Integer and Flag kinds
    const VARIANT* value = nullptr;  // Value kind, when given
};

enum class Form { Get, Put, Method };

// A call that has passed the table's checks.
struct Call {
    const Member& member;
    Form form;
    std::span<const Argument> args;  // in the order written, first argument first
};

}  // namespace hosts::builtin
