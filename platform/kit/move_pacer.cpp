#include "platform/kit/internal/move_pacer.h"

#include "platform/gui/internal/screen_frame.h"

#include <QEvent>

namespace platform::detail {

MovePacer::MovePacer(QWidget* widget, std::function<void(const QRect&)> show)
    : QObject(widget), widget_(widget),
      show_(show ? std::move(show) : [widget](const QRect& geometry) { widget->setGeometry(geometry); }),
      placed_(widget->geometry()), frame_ms_(screen_frame_ms(*widget))
{
    late_move_.setSingleShot(true);
    connect(&late_move_, &QTimer::timeout, this, [this] { apply(true); });
    widget->installEventFilter(this);
}

void MovePacer::place(const QRect& geometry)
{
    pending_ = geometry;
    if (geometry == placed_ && !late_move_.isActive())
        return;
    const bool only_moved = geometry.size() == placed_.size();
    if (only_moved && painted_since_move_ && since_move_.isValid() && since_move_.elapsed() < frame_ms_) {
        // Due a frame after the last move, not a frame from now: a late move timed from now would land
        // just before the next tick of a timer that moves the widget, whose move would then wait in turn,
        // and every frame would cost a wake of its own.
        if (!late_move_.isActive())
            late_move_.start(static_cast<int>(frame_ms_ - since_move_.elapsed()));
        return;
    }
    apply(only_moved);
}

bool MovePacer::eventFilter(QObject*, QEvent* event)
{
    if (event->type() == QEvent::Paint)
        painted_since_move_ = true;
    else if (event->type() == QEvent::ScreenChangeInternal)
        frame_ms_ = screen_frame_ms(*widget_);
    return false;
}

void MovePacer::apply(bool move)
{
    late_move_.stop();
    if (move) {
        since_move_.start();
        painted_since_move_ = false;
    }
    placed_ = pending_;
    show_(pending_);
}

} // namespace platform::detail
