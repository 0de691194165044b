#pragma once

#include "platform/gui/layout.h"

namespace quvanto {

// The main window: category bar, search box, notice line, deal list and page controls. Loaded hidden;
// the loading window shows it.
platform::WindowLayout main_window_layout();

} // namespace quvanto
