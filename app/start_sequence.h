#pragma once

namespace quvanto {

// The main window's created event: version check, hit-counter report, loading window, the two loaders.
void on_main_window_created();

} // namespace quvanto
