#pragma once

#include "platform/text/text.h"

namespace quvanto {

// Puts the marker bar 小绿条1 under the button: its left, then its width, as the button has them now.
void move_marker_bar(const platform::Text& button);

} // namespace quvanto
