#pragma once

#include "platform/text/text.h"

namespace quvanto {

// Moves the window's notice label (公告标签) one pixel left on each tick of 时钟2; once its right end
// reaches the window's left edge it comes back in at the window's right edge.
void scroll_notice(const platform::Text& window, const platform::Text& notice_label);

} // namespace quvanto
