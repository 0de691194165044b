#pragma once

#include <functional>

// Worker threads. Both facilities start a detached std::thread; nobody joins it.
namespace platform {

// The runtime's thread facility. Returns false when the thread could not be started.
bool run_thread(std::function<void()> routine);

// The operating system's own facility, which the program names where a start goes past the runtime.
// Here both are the same detached thread: one routine under the two names.
inline constexpr auto& start_native_thread = run_thread;

// Set once the program is ending: long work (downloads, fills) checks it and stops early.
void request_worker_stop();
bool worker_stop_requested();

} // namespace platform
