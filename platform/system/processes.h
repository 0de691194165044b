#pragma once

#include "platform/text/text.h"

#include <string_view>

// Processes: this one, ending it, and the desktop's opener for links.
namespace platform {

int current_process_id();
// Ends this process at once with the exit code, destroying no object of static storage (the C streams
// are flushed): detached workers may still run and use them, Qt's own included.
[[noreturn]] void end_process(int exit_code);
// Ends the process with exit code 0 at once (no exit routine) when the id is this process's own.
bool terminate_process(int process_id);

// Starts the desktop's opener with the link as its one argument (no shell), in UTF-8 with its non-ASCII
// bytes percent-encoded, and does not wait for the browser. False when the opener could not be started, or
// the link is too long to be any program's argument.
bool open_with_desktop(std::string_view link);

} // namespace platform
