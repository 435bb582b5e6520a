// The host's slide layouts (1 to 12) against the office's AutoLayout numbers.
#pragma once

#include <sal/types.h>

namespace hosts::office {

// The office's AutoLayout nearest to the host's layout 1 to 12.
sal_Int16 OfficeLayoutOf(int hostLayout);
// The host's layout for an AutoLayout; blank (12) for those it has none for.
int HostLayoutOf(sal_Int16 officeLayout);

}  // namespace hosts::office
