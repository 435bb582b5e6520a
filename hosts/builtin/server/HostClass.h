// Who the built-in host is to COM: its class and the ProgID it answers (one
// identity on every system), and the name it gives itself in the registry.
#pragma once

#include "rules/HostIdentity.h"

namespace hosts::builtin::server {

using rules::kHostClsid;
using rules::kHostClsidText;
using rules::kHostOwnProgId;
using rules::kHostProgId;

inline constexpr wchar_t kHostDescription[] = L"Slideremote built-in presentation host";

}  // namespace hosts::builtin::server
