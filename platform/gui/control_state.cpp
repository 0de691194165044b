/*
 * Holds one control's values under a mutex and carries writes to its widget: change stores them
 * and calls request_sync, which applies them at once on the GUI thread and otherwise posts one
 * sync for many writes; sync hands a copy to the applier from bind until detach clears it.
 */
#include "platform/gui/internal/control_state.h"

#include "platform/gui/internal/gui_thread.h"

namespace platform::detail {

ControlState::ControlState(WindowHandle handle, ControlValues initial) : handle_(handle), values_(std::move(initial)) {}

ControlValues ControlState::values() const
{
    std::lock_guard lock(mutex_);
    return attached_ ? values_ : ControlValues{0, 0, 0, 0, {}, 0, 0, std::nullopt};
}

bool ControlState::attached() const
{
    std::lock_guard lock(mutex_);
    return attached_;
}

void ControlState::change(const std::function<void(ControlValues&)>& change)
{
    {
        std::lock_guard lock(mutex_);
        if (!attached_)
            return;
        change(values_);
    }
    // Called outside the lock: on the GUI thread request_sync runs sync at once, and sync takes
    // this same mutex.
    request_sync();
}

void ControlState::record_from_widget(const std::function<void(ControlValues&)>& change)
{
    std::lock_guard lock(mutex_);
    if (attached_)
        change(values_);
}

void ControlState::request_sync()
{
    if (on_gui_thread()) {
        sync();
        return;
    }
    // One queued sync covers every write made before it runs.
    if (sync_pending_.exchange(true))
        return;
    // The state may be gone by the time the GUI thread runs the sync: hold it only weakly there.
    post_to_gui([weak = weak_from_this()] {
        if (const auto state = weak.lock())
            state->sync();
    });
}

void ControlState::bind(std::function<void(const ControlValues&)> applier)
{
    applier_ = std::move(applier);
}

void ControlState::detach()
{
    std::lock_guard lock(mutex_);
    attached_ = false;
    applier_ = nullptr;
}

void ControlState::sync()
{
    // Cleared before the copy is taken, so a write that lands after the copy posts a fresh sync
    // instead of being lost.
    sync_pending_.store(false);
    ControlValues now;
    {
        std::lock_guard lock(mutex_);
        if (!attached_ || !applier_)
            return;
        now = values_;
    }
    // Runs outside the lock, so the applier may read this state without blocking on the mutex.
    applier_(now);
}

} // namespace platform::detail
