#pragma once

#include <functional>

// Worker threads. Both facilities start a detached std::thread; nobody joins it.
namespace platform {

// The runtime's thread facility. Returns false when the thread could not be started.
bool run_thread(std::function<void()> routine);

// The operating system's thread facility (the second of the two, used where the program asks for it).
bool start_os_thread(std::function<void()> routine);

// Set once the program is ending: long work (downloads, fills) checks it and stops early.
void request_worker_stop();
bool worker_stop_requested();

} // namespace platform
