#pragma once

// Conversions from text-system colours to drawing colours: both answer a four-component RGB colour
// of the channels (a grey colour becomes its level three times with its alpha).

#include "platform/text/RgbaColor.h"

namespace qz {

class WMKCGColor
{
public:
    WMKCGColor() = delete;

    static qz::RgbaColor CGColor(const qz::RgbaColor &color);
};

qz::RgbaColor CGColorCreateFromNSColor(const qz::RgbaColor &color);

} // namespace qz
