/*
 * Moves the notice label one pixel left per call.
 */
#include "updates/notice_line.h"

#include "platform/runtime/runtime.h"

namespace quvanto {

void scroll_notice(const platform::Text& window, const platform::Text& notice_label)
{
    platform::Control label = platform::control(window, notice_label);
    // Once it is fully past the left edge, it restarts at the window's width, so it shows one
    // pixel in after the step.
    if (label.left() + label.width() == 0)
        label.set_left(platform::control(window).width());
    label.set_left(label.left() - 1);
}

} // namespace quvanto
