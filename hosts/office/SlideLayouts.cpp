#include "hosts/office/SlideLayouts.h"

#include <array>
#include <cstddef>

namespace hosts::office {
namespace {

constexpr std::array<sal_Int16, 12> kOfficeLayouts = {
    0,   // title
    1,   // title and text
    3,   // two columns of text
    8,   // table
    4,   // text and chart
    7,   // chart and text
    5,   // organisation chart
    2,   // chart
    6,   // text and clip art
    9,   // clip art and text
    19,  // title only
    20,  // blank
};

}  // namespace

sal_Int16 OfficeLayoutOf(int hostLayout) {
    return kOfficeLayouts.at(static_cast<std::size_t>(hostLayout - 1));
}

int HostLayoutOf(sal_Int16 officeLayout) {
    for (std::size_t i = 0; i < kOfficeLayouts.size(); ++i)
        if (kOfficeLayouts[i] == officeLayout) return static_cast<int>(i) + 1;
    return 12;
}

}  // namespace hosts::office
