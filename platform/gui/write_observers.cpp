/*
 * Stores the test observers for caption writes and refresh requests under one mutex and runs the
 * current one on the caller's thread when a write is reported; an atomic flag lets reports return
 * at once while neither observer is set.
 */
#include "platform/gui/internal/write_observers.h"

#include <atomic>
#include <mutex>

namespace platform::detail {

namespace {

std::mutex observers_mutex;
std::function<void(WindowHandle, const Text&)> caption_observer;
std::function<void(WindowHandle)> refresh_observer;
// Lets writes skip the lock while no test observes them.
std::atomic<bool> observers_set{false};

// Runs the observer as it stands now, outside the lock.
template <typename Observer, typename... Arguments> void notify(const Observer& stored, const Arguments&... arguments)
{
    if (!observers_set)
        return;
    Observer observer;
    {
        std::lock_guard lock(observers_mutex);
        // Copied under the lock and called outside it, so an observer may replace itself or set
        // another without deadlocking on the mutex.
        observer = stored;
    }
    if (observer)
        observer(arguments...);
}

template <typename Observer> void set(Observer& stored, Observer observer)
{
    std::lock_guard lock(observers_mutex);
    stored = std::move(observer);
    // Recomputed from both observers, so clearing one keeps reports flowing while the other is
    // still set.
    observers_set = caption_observer || refresh_observer;
}

} // namespace

void set_caption_observer(std::function<void(WindowHandle, const Text&)> observer)
{
    set(caption_observer, std::move(observer));
}

void set_refresh_observer(std::function<void(WindowHandle)> observer)
{
    set(refresh_observer, std::move(observer));
}

void observe_caption(WindowHandle control, const Text& caption)
{
    notify(caption_observer, control, caption);
}

void observe_refresh(WindowHandle control)
{
    notify(refresh_observer, control);
}

} // namespace platform::detail
