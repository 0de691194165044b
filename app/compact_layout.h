#pragma once

namespace quvanto {

// Shrinks the still hidden main window to 826 x 708 for screens 1360 pixels wide or less: moves and
// narrows the category bar, the search controls, the deal list (with smaller cells) and the page controls.
void apply_compact_layout();

} // namespace quvanto
