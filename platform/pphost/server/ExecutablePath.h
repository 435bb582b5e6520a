// The full path of the running program's own executable, however long.
#pragma once

#include "OleAutomation.h"

#include <string>

namespace hostserver {

std::wstring ExecutablePath();

}  // namespace hostserver
