#pragma once

// Internal to platform, Qt side only: the timer control of a window.
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace platform::detail {

// Ticks its handler once per period while its window is on screen. While the window is hidden or
// minimised nothing it does can be seen, and waking a hundred times a second would cost more than the
// ticks themselves: a period shorter than hidden_wake_ms then wakes every hidden_wake_ms and runs the
// ticks due since the last, so the handler still runs once per period. GUI thread only.
class WindowTimer : public QObject
{
public:
    static constexpr int hidden_wake_ms = 100;

    WindowTimer(QWidget* window, std::function<void()> tick);

    // 0 or less stops the timer; a new period starts counting afresh.
    void set_period(int ms);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool batching() const { return hidden_ && period_ < hidden_wake_ms; }
    void start();
    // False when a tick destroyed the timer.
    bool run_due_ticks();

    std::function<void()> tick_;
    QTimer timer_{this};
    QElapsedTimer clock_;
    int period_ = 0;
    bool hidden_;
    // While batching: the time up to which every tick due has run.
    qint64 ticked_until_ms_ = 0;
};

} // namespace platform::detail
