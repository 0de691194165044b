/*
 * Drives a window's timer control from a QTimer and an event filter on the window. While the wake
 * interval equals the period, each timeout runs one tick. Otherwise each wake runs the ticks due
 * since ticked_until_ms_. Show, hide and screen-change events run the due ticks, then switch to
 * the new pace.
 */
#include "platform/runtime/internal/window_timer.h"

#include "platform/gui/internal/gui_thread.h"
#include "platform/gui/internal/screen_frame.h"

#include <QEvent>
#include <QPointer>

namespace platform::detail {

WindowTimer::WindowTimer(QWidget* window, std::function<void()> tick)
    : QObject(window), window_(window), tick_(std::move(tick)), hidden_(!window->isVisible())
{
    clock_.start();
    window->installEventFilter(this);
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (batching())
            run_due_ticks();
        else if (tick_)
            run_handler(tick_);
    });
}

void WindowTimer::set_period(int ms)
{
    if (ms <= 0) {
        period_ = 0;
        timer_.stop();
        return;
    }
    if (timer_.isActive() && ms == period_)
        return;
    period_ = ms;
    start();
}

int WindowTimer::wake_ms() const
{
    const int least = hidden_ ? hidden_wake_ms : screen_frame_ms(*window_);
    // Rounds up to whole periods: a 10 ms period with a 16 ms frame gives (16 + 9) / 10 * 10 = 20.
    // Hidden, a 100 ms period gives 300.
    return period_ >= least ? period_ : (least + period_ - 1) / period_ * period_;
}

void WindowTimer::start()
{
    ticked_until_ms_ = clock_.elapsed();
    timer_.start(wake_ms());
}

bool WindowTimer::run_due_ticks()
{
    const int period = period_;
    // With 45 ms since ticked_until_ms_ and a 10 ms period, 4 ticks are due and 40 ms is marked
    // ticked. The 5 ms left over carries to the next wake.
    const qint64 due = (clock_.elapsed() - ticked_until_ms_) / period;
    ticked_until_ms_ += due * period;
    // A tick may stop or change the timer, or destroy the window (which stops its timers).
    const QPointer<QObject> alive(this);
    for (qint64 tick = 0; tick < due && tick_; ++tick) {
        run_handler(tick_);
        if (!alive || !timer_.isActive() || period_ != period)
            return !alive.isNull();
    }
    return true;
}

bool WindowTimer::eventFilter(QObject*, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Only a real change counts: a Show while already shown is ignored.
    const bool shown_or_hidden = (type == QEvent::Show || type == QEvent::Hide) && (type == QEvent::Hide) != hidden_;
    if (!shown_or_hidden && type != QEvent::ScreenChangeInternal)
        return false;
    // Shown, hidden or on a screen of another rate, the timer takes its new pace once the ticks due
    // so far have run.
    if (timer_.isActive() && batching() && !run_due_ticks())
        return false;
    if (shown_or_hidden)
        hidden_ = type == QEvent::Hide;
    // start() also resets ticked_until_ms_ to now; the due ticks have already run above.
    if (timer_.isActive() && wake_ms() != timer_.interval())
        start();
    return false;
}

} // namespace platform::detail
