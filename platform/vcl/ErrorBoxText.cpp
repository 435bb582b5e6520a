/*
 * Closes a message with a full stop where its last byte calls for one.
 */
#include "ErrorBoxText.h"

std::string ErrorBoxText(std::string message) {
    // Unsigned, since multibyte characters' bytes could otherwise compare as negative.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > 0x2E) message += '.';
    return message;
}
