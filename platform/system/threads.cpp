/*
 * Starts detached threads, and keeps one process-wide stop flag that request_worker_stop sets and
 * workers read; nothing here ever clears it.
 */
#include "platform/system/threads.h"

#include <atomic>
#include <system_error>
#include <thread>

namespace platform {

namespace {

std::atomic<bool> stop_requested{false};

} // namespace

bool run_thread(std::function<void()> routine)
{
    try {
        std::thread(std::move(routine)).detach();
        return true;
    } catch (const std::system_error&) {
        // std::thread throws system_error when it cannot start, which becomes false.
        return false;
    }
}

void request_worker_stop()
{
    stop_requested.store(true);
}

bool worker_stop_requested()
{
    return stop_requested.load();
}

} // namespace platform
