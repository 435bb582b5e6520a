// A call's form and its arguments, read from Invoke's parameters against the
// member's rules before the member's own code sees them.
#pragma once

#include "hosts/builtin/MemberTable.h"
#include "platform/ole/OleAutomation.h"

#include <vector>

namespace hosts::builtin {

// The parameter block itself, before any argument is looked at: S_OK,
// E_POINTER or E_INVALIDARG.
HRESULT CheckParams(const DISPPARAMS& params);

// The form the flags ask for among those the member answers, and its checked
// arguments, first argument first (those left out at the end empty). On a
// failure the code Invoke returns, with the failing argument's position in
// *puArgErr where there is one.
HRESULT ReadCall(const Member& member, WORD flags, const DISPPARAMS& params, Form& form, std::vector<Argument>& args,
                 UINT* puArgErr);

}  // namespace hosts::builtin
