// The failures the office host reports, in the host's terms: a host
// exception with a description, the server gone, or a start that failed.
#pragma once

#include "Backend.h"

#include <string>
#include <string_view>

namespace office {

// CO_E_SERVER_EXEC_FAILURE: the server did not start.
inline constexpr HRESULT kServerExecFailure = static_cast<HRESULT>(0x80080005u);

// "Member : what went wrong." with the message trimmed of the blanks and
// full stops it may end in.
std::string Describe(std::string_view member, std::string message);
// A host exception (DISP_E_EXCEPTION) with Describe's text.
pphost::HostError Failure(std::string_view member, std::string message);
// The office has gone: RPC_S_SERVER_UNAVAILABLE, without a description.
pphost::HostError Gone();
// The office could not be started, and why.
pphost::HostError StartFailure(const std::string& why);

}  // namespace office
