#include "hosts/office/OfficeErrors.h"

#include "rules/MessageText.h"

#include <regex>

namespace office {

pphost::HostError Failure(std::string description) {
    return pphost::HostError(E_FAIL, std::move(description));
}

pphost::HostError PresentationClosed() {
    return Failure("The presentation has been closed");
}

pphost::HostError SlideDeleted() {
    return Failure("The slide has been deleted");
}

pphost::HostError OfficeRefused(std::string message) {
    // The office appends where in its sources it threw: "at ./sd/source/ui/unoidl/unomodel.cxx:719".
    static const std::regex location(R"((^|\s)at \S+:\d+)");
    message = rules::TrimMessageEnd(std::regex_replace(message, location, ""));
    while (!message.empty() && static_cast<unsigned char>(message.front()) <= ' ') message.erase(0, 1);
    if (message.empty()) return Failure("The office refused without saying why");
    return Failure("The office refused: " + message);
}

pphost::HostError Gone() {
    return pphost::HostError(HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE), "");
}

pphost::HostError Cancelled() {
    return pphost::HostError(RPC_E_CALL_CANCELED, "");
}

}  // namespace office
