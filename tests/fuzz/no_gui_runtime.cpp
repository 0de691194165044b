// The fuzzers run without the window runtime: no thread is the GUI thread, and there are no window
// messages to handle.
#include "platform/gui/events.h"

namespace platform {

bool on_gui_thread()
{
    return false;
}

void process_events() {}

} // namespace platform
