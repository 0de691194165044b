#pragma once

// Qt side only: how large a decoded picture needs to be. A picture is only ever drawn stretched into a
// picture element of a card template, so pixels beyond the largest such element (on the densest screen)
// are never seen.
#include <QSize>

namespace platform::detail {

// A template gained a picture element of width x height (logical pixels). Any thread.
void note_picture_element(int width, int height);
// The highest device pixel ratio of the screens; 1 until set. Any thread.
void set_picture_density(double device_pixel_ratio);
// The largest size, in device pixels, a picture is drawn at: the largest picture element noted so far
// times the density; while no template has a picture element, the default card cell (255 x 323), which
// clips every element of a card. Any thread.
QSize largest_picture_size();

} // namespace platform::detail
