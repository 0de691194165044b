/*
 * Aligns the marker bar horizontally with a main-window button by copying that button's left and
 * width; the bar's top and height are unchanged.
 */
#include "catalogue/marker_bar.h"

#include "catalogue/main_window_names.h"
#include "platform/runtime/runtime.h"

namespace quvanto {

void move_marker_bar(const platform::Text& button)
{
    const platform::Control clicked = platform::control(names::main_window, button);
    platform::Control bar = platform::control(names::main_window, names::marker_bar);
    bar.set_left(clicked.left());
    bar.set_width(clicked.width());
}

} // namespace quvanto
