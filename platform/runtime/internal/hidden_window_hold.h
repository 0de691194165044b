#pragma once

// Internal to platform, Qt side only: what a hidden window's control writes do.
#include "platform/gui/internal/control_state.h"

#include <QObject>
#include <QWidget>

#include <memory>
#include <vector>

namespace platform::detail {

// Holds the controls of a window while it is hidden (in the tray, or minimised): a write then only
// stores its values. A hidden window's widget would otherwise still work out its place, its picture and
// the region to repaint for every write, and the notice moves its label a hundred times a second for as
// long as the program runs. A window that is hidden when the hold is made (every window, as it is built)
// starts held. Shown, each control is brought in line with its values before the window paints. GUI
// thread only; a child of the window.
class HiddenWindowHold : public QObject
{
public:
    HiddenWindowHold(QWidget* window, std::vector<std::shared_ptr<ControlState>> controls);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const std::vector<std::shared_ptr<ControlState>> controls_;
};

} // namespace platform::detail
