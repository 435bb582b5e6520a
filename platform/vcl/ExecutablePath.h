// The full path of the running program's own executable, however long, as
// the system reports it (UTF-8 bytes on Linux, UTF-16 on Windows); empty
// where the system cannot tell it. The application's title comes from it;
// on Windows the host server registers it and the tests find their
// neighbours beside it.
#pragma once

#include <filesystem>

std::filesystem::path ExecutablePath();
