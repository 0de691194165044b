#pragma once

// Internal to platform, Qt-free: the runtime's seams for tests (platform/testing re-exports them).
#include "platform/runtime/desktop.h"

#include <optional>

namespace platform::detail {

// Runs the registered exit routine unless it has run already; exit_program uses it too. Lets a test
// end a message loop and run the routine without ending the process.
void run_exit_routine_once();

// Makes query_display_mode report this mode instead of the screen's; nullopt goes back to the screen.
// Any thread.
void override_display_mode(std::optional<DisplayMode> mode);
std::optional<DisplayMode> display_mode_override();

} // namespace platform::detail
