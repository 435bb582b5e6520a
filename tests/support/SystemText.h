// The message OleSysMessage gives for a result code, as the tests expect it.
//
// Our layer carries the system's English texts, so on Linux it is the text
// given. On Windows it is whatever the system's own message table holds for
// the code, without its closing full stop and line break, or "OLE error
// XXXXXXXX" where the table has none (Wine has none for most OLE codes, and
// other words for some).
#pragma once

#include "platform/ole/OleAutomation.h"

#include <string>

std::string SystemText(HRESULT code, const std::string& windowsEnglish);
