#pragma once

// Internal to platform, Qt side only: the kit's skin pictures from the program's assets.
#include "platform/text/text.h"

#include <QImage>
#include <QRect>

namespace platform::detail {

// The asset picture of that name, decoded once; a null image when there is none (callers then draw
// their flat fallback). GUI thread.
QImage skin_picture(const Text& name);

// Where frame `index` of a strip of `count` frames laid side by side lies in the strip.
QRect strip_frame(const QImage& strip, int count, int index);

} // namespace platform::detail
