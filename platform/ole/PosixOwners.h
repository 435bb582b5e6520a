// The owners of POSIX resources, one line each over UniqueOwner: a file
// descriptor, a stdio stream, a command's stream from popen.
#pragma once

#include "platform/ole/UniqueOwner.h"

#include <unistd.h>
#include <cstdio>

namespace platform::ole::owners {

inline void CloseDescriptor(int descriptor) noexcept {
    ::close(descriptor);
}
inline void CloseStream(FILE* stream) noexcept {
    std::fclose(stream);
}
inline void ClosePipeStream(FILE* stream) noexcept {
    ::pclose(stream);
}

}  // namespace platform::ole::owners

// An open file descriptor, closed once; -1 is none.
using UniqueFd = UniqueAny<int, platform::ole::owners::CloseDescriptor, -1>;
// A stdio stream (fopen, fdopen), closed with fclose.
using UniqueFile = UniqueAny<FILE*, platform::ole::owners::CloseStream>;
// A command's stream (popen), closed with pclose, which waits for the command.
using UniquePipeStream = UniqueAny<FILE*, platform::ole::owners::ClosePipeStream>;
// Closes the command's stream now and answers its status as pclose gives it;
// -1 when there was none.
inline int CloseAndWait(UniquePipeStream& stream) noexcept {
    return stream ? ::pclose(stream.Detach()) : -1;
}
