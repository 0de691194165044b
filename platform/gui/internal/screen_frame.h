#pragma once

// Qt side only: how often the screen a widget is on can show a new picture.
class QWidget;

namespace platform::detail {

// Whole milliseconds per frame of the widget's screen, rounded down so that a timer of exactly one frame
// still counts as one: 16 on a 60 Hz screen. A screen that reports no rate counts as 60 Hz, and an odd
// rate is held between 1 and 33. GUI thread only.
int screen_frame_ms(const QWidget& widget);

} // namespace platform::detail
