/*
 * Turns the refresh rate of the widget's screen into whole milliseconds per frame.
 */
#include "platform/gui/internal/screen_frame.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace platform::detail {

int screen_frame_ms(const QWidget& widget)
{
    const QScreen* screen = widget.screen();
    const qreal rate = screen && screen->refreshRate() > 0 ? screen->refreshRate() : 60;
    // At 60 Hz, 1000 / 60 is 16.67 and truncates to 16; at 144 Hz it is 6; at 20 Hz, 50 is clamped
    // to 33.
    return std::clamp(static_cast<int>(1000 / rate), 1, 33);
}

} // namespace platform::detail
