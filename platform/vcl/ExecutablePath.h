// The full path of the running program's own executable, however long, as
// the system reports it (UTF-8 bytes on Linux, UTF-16 on Windows); empty
// where the system cannot tell it. The application's title comes from it;
// on Windows the host server registers it and the tests find their
// neighbours beside it.
//
// A path's text as the system has it, not std::filesystem::path: the
// program's one use of paths needs none of the library's parsing, which would
// more than treble the size of the Windows executables.
#pragma once

#include <string>

#if defined(_WIN32)
using NativePathText = std::wstring;
#else
using NativePathText = std::string;
#endif

NativePathText ExecutablePath();
