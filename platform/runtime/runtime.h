#pragma once

#include "platform/deal_list/deal_list.h"
#include "platform/gui/control.h"
#include "platform/gui/events.h"
#include "platform/gui/layout.h"
#include "platform/text/text.h"

#include <functional>
#include <memory>

// The GUI application runtime: windows from stored layouts, the message loop and the exit routine.
// Window and control functions must be called on the GUI thread unless they say otherwise.
namespace platform {

// Starts the runtime (the Qt application, fonts, curl's global state). Call once, first thing in main.
void init_runtime(int& argc, char** argv);

// The routine the runtime calls once, on the GUI thread, after the message loop has ended.
void register_exit_routine(std::function<void()> routine);

// Creates the window from its layout; its created event runs to its end inside this call. A window of
// the same name that is already open is brought forward (restored if minimised) instead.
// Modal: the call returns when the window is gone. Returns false when nothing could be loaded.
bool load_window(const WindowLayout& layout, bool modal = false);

// Destroys the window, its controls and its notification icon; the message loop ends when no program
// window is left. The user closing a window with the desktop's frame destroys it the same way, unless
// its layout binds closed_from_desktop. From a worker the destruction is queued. Handles of its controls then read 0
// and ignore writes.
void destroy_window(const Text& window);

// True while the window exists, shown or hidden. Any thread.
bool window_exists(const Text& window);

// The native handle of a window (empty control name) or of one of its controls. Any thread.
WindowHandle window_handle(const Text& window, const Text& control = {});

// Looks a control (empty name: the window itself) up by window and control name; a handle that names
// nothing reads 0 and ignores writes. Any thread.
Control control(const Text& window, const Text& name = {});

// The deal list control of a loaded window, or null. Any thread.
std::shared_ptr<DealList> deal_list(const Text& window, const Text& name);

// Redraws a window or control at once (on the GUI thread) or as soon as possible (from a worker).
void refresh_window(WindowHandle handle);

// Runs the message loop while at least one program window exists, shown or hidden; returns at once
// when none does. Popups and message boxes never keep it alive. It returns without running the exit
// routine: exit_program does that.
void run_message_loop();

// Runs the exit routine (once), asks the workers to stop and ends the process with exit code 0.
[[noreturn]] void exit_program();

} // namespace platform
