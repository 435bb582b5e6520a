// The owner of a POSIX file descriptor, one line over UniqueOwner.
#pragma once

#include "platform/ole/UniqueOwner.h"

#include <unistd.h>

namespace posixowners {

inline void CloseDescriptor(int descriptor) noexcept {
    ::close(descriptor);
}

}  // namespace posixowners

// An open file descriptor, closed once; -1 is none.
using UniqueFd = UniqueAny<int, posixowners::CloseDescriptor, -1>;
