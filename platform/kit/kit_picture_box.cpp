#include "platform/gui/internal/gui_thread.h"
#include "platform/kit/internal/kit_controls.h"

#include <QCursor>
#include <QEnterEvent>
#include <QMouseEvent>

#include <algorithm>

namespace platform::detail {

namespace {

void report(const std::function<void(int, int)>& handler, QPoint where)
{
    if (handler)
        run_handler([&] { handler(where.x(), where.y()); });
}

} // namespace

KitPictureBox::KitPictureBox(const ControlLayout& layout, QWidget* parent)
    : QWidget(parent), events_(layout.events), picture_(this, layout.picture, layout.animation)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(static_cast<bool>(events_.pointer_moved));
    // A picture nobody listens to lets presses through, so a window covered by one can still be dragged.
    const bool listened = events_.pointer_entered || events_.pointer_left || events_.pointer_moved;
    setAttribute(Qt::WA_TransparentForMouseEvents, !listened);
}

void KitPictureBox::set_opacity(int opacity)
{
    opacity_ = std::clamp(opacity, 0, 255);
    // An opaque picture drawn whole hides what lies below it, so Qt need not paint that first: the
    // skin under the notice strip is left alone while the notice moves across the strip.
    setAttribute(Qt::WA_OpaquePaintEvent, picture_.opaque() && opacity_ == 255);
}

void KitPictureBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setOpacity(opacity_ / 255.0);
    if (!picture_.paint(painter, rect()))
        painter.fillRect(rect(), QColor(0x16, 0x6e, 0x66));
}

void KitPictureBox::enterEvent(QEnterEvent* event)
{
    report(events_.pointer_entered, event->position().toPoint());
}

void KitPictureBox::leaveEvent(QEvent*)
{
    report(events_.pointer_left, mapFromGlobal(QCursor::pos()));
}

void KitPictureBox::mouseMoveEvent(QMouseEvent* event)
{
    report(events_.pointer_moved, event->position().toPoint());
}

} // namespace platform::detail
