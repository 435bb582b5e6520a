// The failures the office host reports, in the host's own words: the member
// table puts "Kind.Member : " before a description, as it does for the
// built-in host's, so none of these names a member.
#pragma once

#include "hosts/Backend.h"
#include "rules/MessageText.h"

#include <string>

namespace hosts::office {

// CO_E_SERVER_EXEC_FAILURE: the server did not start.
inline constexpr HRESULT kServerExecFailure = static_cast<HRESULT>(0x80080005u);

// A host exception with this description.
hosts::HostError Failure(std::string description);
// The presentation was closed behind the host's back (by the office's user).
hosts::HostError PresentationClosed();
// The slide's page is no longer in the presentation.
hosts::HostError SlideDeleted();
// An office exception's message as a host exception: the office's text
// without the source location it may carry, trimmed of the blanks and full
// stops it may end in.
hosts::HostError OfficeRefused(std::string message);
// The office has gone: RPC_S_SERVER_UNAVAILABLE, without a description.
hosts::HostError Gone();
// The user stopped waiting for the office: RPC_E_CALL_CANCELED, without a description.
hosts::HostError Cancelled();
// The office could not be started, and why: "Office : why.". Inline: the
// program raises it too, when the office host's module cannot be loaded.
inline hosts::HostError StartFailure(const std::string& why) {
    return hosts::HostError(kServerExecFailure, rules::WithFullStop("Office : " + rules::TrimMessageEnd(why)));
}

}  // namespace hosts::office
