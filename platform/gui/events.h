#pragma once

// The GUI thread and its events, as the rest of the program sees them.
namespace platform {

// True on the thread that started the runtime. Any thread.
bool on_gui_thread();

// Handles waiting window messages. On the GUI thread a pass runs at most every few milliseconds;
// on a worker thread it does nothing.
void process_events();

} // namespace platform
