#include "updates/notice_line.h"

#include "catalogue/main_window_names.h"
#include "platform/runtime/control.h"

namespace quvanto {

void scroll_notice()
{
    platform::Control label = platform::control(names::main_window, names::notice_label);
    if (label.left() + label.width() == 0)
        label.set_left(platform::control(names::main_window).width());
    label.set_left(label.left() - 1);
}

} // namespace quvanto
