#pragma once

#include "platform/runtime/runtime.h"

namespace quvanto {

// 缩小按钮 hides the main window into the notification area; a left click on the icon brings it back.
void on_minimise_clicked();
void on_tray_event(int kind);
void show_window_async(platform::WindowHandle window, int show_command);

} // namespace quvanto
