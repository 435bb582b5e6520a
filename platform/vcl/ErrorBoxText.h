// The text that the error box shows for a failure's message.
#pragma once

#include <string>

// A "." is appended when the message is not empty and its last byte is above
// 0x2E: letters, digits, "/", ":", "?" and every byte of a multibyte character.
std::string ErrorBoxText(std::string message);
