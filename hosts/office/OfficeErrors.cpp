/*
 * Builds the host errors for the office's failures: E_FAIL with a sentence where there is
 * something to tell, a bare RPC code with an empty description where the code says it all.
 */
#include "hosts/office/OfficeErrors.h"

#include "rules/MessageText.h"

#include <regex>

namespace hosts::office {

hosts::HostError Failure(std::string description) {
    return hosts::HostError(E_FAIL, std::move(description));
}

hosts::HostError PresentationClosed() {
    return Failure("The presentation has been closed");
}

hosts::HostError SlideDeleted() {
    return Failure("The slide has been deleted");
}

hosts::HostError OfficeRefused(std::string message) {
    // The office appends where in its sources it threw: "at ./sd/source/ui/unoidl/unomodel.cxx:719".
    static const std::regex location(R"((^|\s)at \S+:\d+)");
    // "Bad index at ./a.cxx:719" becomes "Bad index"; a location at the front leaves a blank
    // there, which the loop below removes.
    message = rules::TrimMessageEnd(std::regex_replace(message, location, ""));
    while (!message.empty() && static_cast<unsigned char>(message.front()) <= ' ') message.erase(0, 1);
    // Reached also when the message held nothing but a location.
    if (message.empty()) return Failure("The office refused without saying why");
    return Failure("The office refused: " + message);
}

hosts::HostError Gone() {
    return hosts::HostError(HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE), "");
}

hosts::HostError Cancelled() {
    return hosts::HostError(RPC_E_CALL_CANCELED, "");
}

}  // namespace hosts::office
