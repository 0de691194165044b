#pragma once

#include "platform/gui/layout.h"

namespace quvanto {

// 缩小按钮 hides the main window into the notification area; a left click on the icon brings it back.
void on_minimise_clicked();
void on_tray_event(platform::TrayEvent event);

} // namespace quvanto
