#pragma once

#include "platform/gui/layout.h"

// The window shown while the lists load. It copies the home fill's progress from the main window and
// hands over to it at exactly "100%".
namespace quvanto {

namespace names {
inline constexpr char loading_window[] = "loading_window";
}

platform::WindowLayout loading_window_layout();

void on_loading_window_created();
void update_loading_window();
void on_loading_close_clicked();

} // namespace quvanto
