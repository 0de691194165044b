#pragma once

#include <functional>

namespace quvanto {

// Runs the routine on a new detached thread of the operating system's own facility. Nothing is
// reported back: a thread that cannot be started simply does not run.
void start_native_thread(std::function<void()> routine);

} // namespace quvanto
