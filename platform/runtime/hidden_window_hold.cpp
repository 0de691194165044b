#include "platform/runtime/internal/hidden_window_hold.h"

#include <QEvent>

namespace platform::detail {

HiddenWindowHold::HiddenWindowHold(QWidget* window, std::vector<std::shared_ptr<ControlState>> controls)
    : QObject(window), controls_(std::move(controls))
{
    window->installEventFilter(this);
    // A window built hidden (the main window while the loading window shows) is held from the start,
    // like one hidden later: its first show brings it in line.
    if (!window->isVisible()) {
        for (const auto& control : controls_)
            control->hold(true);
    }
}

bool HiddenWindowHold::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent() && (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
        for (const auto& control : controls_)
            control->hold(event->type() == QEvent::Hide);
    }
    return false;
}

} // namespace platform::detail
