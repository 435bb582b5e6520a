/*
 * Builds HostError values for the caller to throw; only Failure passes its text through Describe.
 */
#include "OfficeErrors.h"

namespace office {

std::string Describe(std::string_view member, std::string message) {
    // The cast keeps UTF-8 bytes above 0x7F from counting as negative and being trimmed; "Disk
    // full.\n" becomes "Disk full" before one stop is added back.
    while (!message.empty() && (static_cast<unsigned char>(message.back()) <= ' ' || message.back() == '.'))
        message.pop_back();
    if (message.empty()) message = "the office reported a failure without a message";
    return std::string(member) + " : " + message + ".";
}

pphost::HostError Failure(std::string_view member, std::string message) {
    return pphost::HostError(DISP_E_EXCEPTION, Describe(member, std::move(message)));
}

pphost::HostError Gone() {
    return pphost::HostError(HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE), "");
}

pphost::HostError StartFailure(const std::string& why) {
    return pphost::HostError(kServerExecFailure, "Office : " + why + ".");
}

}  // namespace office
