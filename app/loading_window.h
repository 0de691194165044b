#pragma once

#include "platform/gui/layout.h"
#include "platform/runtime/desktop.h"

// The window shown while the lists load. It copies the home fill's progress from the main window and
// hands over to it at exactly "100%".
namespace quvanto {

platform::WindowLayout loading_window_layout();

void on_loading_window_created();
void update_loading_window();
void on_loading_close_clicked();

// The current display mode; every value 0 when it cannot be read.
void query_display_mode(int& bits_per_pixel, int& width, int& height, int& frequency);

int current_process_id();
bool terminate_process(int process_id);

} // namespace quvanto
