/*
 * Keeps, under one mutex, the size of the largest picture element noted from card templates and
 * the screen density clamped to 1 to 4, and hands out the pixel size that is the logical size
 * times the density, rounded up.
 */
#include "platform/deal_list/internal/picture_size.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace platform::detail {

namespace {

struct PictureSize
{
    std::mutex mutex;
    QSize largest_element;
    double density = 1.0;
};

PictureSize& picture_size()
{
    // Never destroyed: a detached loader's decode may ask for the size while exit() runs the destructors
    // of static objects.
    static PictureSize& instance = *new PictureSize;
    return instance;
}

} // namespace

void note_picture_element(int width, int height)
{
    PictureSize& s = picture_size();
    std::lock_guard lock(s.mutex);
    // Sizes below 1 are raised to 1, so once any element is noted the kept size is never empty.
    s.largest_element = s.largest_element.expandedTo(QSize(std::max(1, width), std::max(1, height)));
}

void set_picture_density(double device_pixel_ratio)
{
    PictureSize& s = picture_size();
    std::lock_guard lock(s.mutex);
    s.density = std::clamp(device_pixel_ratio, 1.0, 4.0);
}

QSize largest_picture_size()
{
    PictureSize& s = picture_size();
    std::lock_guard lock(s.mutex);
    // Until an element is noted, 255 by 323 stands in; at density 1.5 that gives ceil(382.5) by
    // ceil(484.5), so 383 by 485.
    const QSize logical = s.largest_element.isEmpty() ? QSize(255, 323) : s.largest_element;
    return QSize(static_cast<int>(std::ceil(logical.width() * s.density)),
                 static_cast<int>(std::ceil(logical.height() * s.density)));
}

} // namespace platform::detail
