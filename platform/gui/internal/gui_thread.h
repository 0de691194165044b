#pragma once

// Internal to platform, Qt side: handing work to the GUI thread and running event handlers there.
#include "platform/gui/events.h"

#include <functional>

class QWidget;

namespace platform::detail {

// Queues the routine to run on the GUI thread and returns at once. Any thread; dropped when the runtime
// has not been started.
void post_to_gui(std::function<void()> routine);

// Runs an event handler of a layout on the GUI thread. A window destroyed while handlers run is
// deleted only once the outermost handler has returned, so no handler's widget vanishes under it.
void run_handler(const std::function<void()>& handler);

// Deletes a window's widget at once, or once the outermost running handler has returned. GUI thread.
void retire_widget(QWidget* widget);

// Marks the calling thread as the GUI thread (init_runtime does this once).
void set_gui_thread();

} // namespace platform::detail
