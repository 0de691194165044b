#pragma once

// Internal to platform, Qt side only: moves of a kit control, paced to its screen's frames.
#include <QElapsedTimer>
#include <QObject>
#include <QRect>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace platform::detail {

// Places a widget, moving it on screen at most once per frame of its screen. A control moved on every
// tick of a fast timer (the scrolling notice: a pixel every 10 ms) would otherwise repaint its strip and
// send it to the screen more often than the screen can show it. A move that comes within a frame of the
// last one, once that one has been painted, waits for the next move or, should none come, until a frame
// has passed since the last one: while moves keep coming no timer of its own wakes the program. Moves
// made before the widget paints again (a left and a top written one after the other, or any move while
// the window is hidden) and changes of size apply at once. GUI thread only; a child of the widget.
class MovePacer : public QObject
{
public:
    // Places the widget with show (its geometry by default; a label shows its caption in a box).
    explicit MovePacer(QWidget* widget, std::function<void(const QRect&)> show = {});

    void place(const QRect& geometry);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Places the widget where it is to be; a move starts a new frame.
    void apply(bool move);

    QWidget* const widget_;
    const std::function<void(const QRect&)> show_;
    QRect placed_;
    QRect pending_;
    QElapsedTimer since_move_;
    bool painted_since_move_ = false;
    int frame_ms_;
    QTimer late_move_{this};
};

} // namespace platform::detail
