#pragma once

// The program's frame in time: state made at start, the main window, the message loop, the exit routine.
namespace quvanto {

// Called once by main after the runtime is up; returns 0 when the last program window is gone.
int program_main();

void init_program_state();
// The exit routine: asks the workers to stop and lets go of the program state. Workers still running
// keep what they use alive until they end.
void release_program_state();

// The start hook, run before any window exists; the start-up work happens in the main window's
// created event instead.
int start_routine();
void start_routine_body();

} // namespace quvanto
