#pragma once

// Internal to platform, Qt side only: the timer control of a window.
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace platform::detail {

// Ticks its handler once per period. A timer faster than what can be seen of it wakes less often and
// runs the ticks due since its last wake, so the handler still runs once per period: on screen, a
// period shorter than a frame of the window's screen wakes once per frame (the scrolling notice, a
// pixel every 10 ms, wakes every 20 ms on a 60 Hz screen and moves two pixels); while the window is
// hidden or minimised, a period shorter than hidden_wake_ms wakes every hidden_wake_ms. Each wake costs
// more than the tick itself. GUI thread only.
class WindowTimer : public QObject
{
public:
    // Nothing of a hidden window can be seen: a wake a quarter of a second is enough for its ticks.
    static constexpr int hidden_wake_ms = 250;

    WindowTimer(QWidget* window, std::function<void()> tick);

    // 0 or less stops the timer; a new period starts counting afresh.
    void set_period(int ms);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The whole number of periods between wakes: at least a frame on screen, hidden_wake_ms hidden.
    int wake_ms() const;
    bool batching() const { return timer_.interval() != period_; }
    void start();
    // False when a tick destroyed the timer.
    bool run_due_ticks();

    QWidget* const window_;
    std::function<void()> tick_;
    QTimer timer_{this};
    QElapsedTimer clock_;
    int period_ = 0;
    bool hidden_;
    // While batching: the time up to which every tick due has run.
    qint64 ticked_until_ms_ = 0;
};

} // namespace platform::detail
