#pragma once

// Internal to platform, Qt side only: the locked state behind one control (or a window itself).
#include "platform/gui/layout.h"
#include "platform/gui/text_style.h"
#include "platform/text/text.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace platform::detail {

struct ControlValues
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    Text caption;
    int timer_period = 0;
    int opacity = 255;
    std::optional<TextStyle> font;
};

// What a control whose window is gone, or a handle that names nothing, reads.
inline const ControlValues detached_values{0, 0, 0, 0, {}, 0, 0, std::nullopt};

// The properties of one control. Reads and writes are safe from any thread. A write schedules one
// coalesced sync of the control's widget on the GUI thread and never waits for it; while the control is
// held (its window hidden) a write only stores its values. Once the window is destroyed the state is
// detached: reads give zero values and writes are ignored.
class ControlState : public std::enable_shared_from_this<ControlState>
{
public:
    ControlState(WindowHandle handle, ControlValues initial);

    WindowHandle handle() const { return handle_; }

    // Zero values once detached.
    ControlValues values() const;
    // One value read under the lock, without copying the texts (a scrolling label reads its place a
    // hundred times a second). Zero values once detached.
    template <typename Read> auto read(Read read) const
    {
        std::lock_guard lock(mutex_);
        return read(attached_ ? values_ : detached_values);
    }
    bool attached() const;

    // Applies the change and schedules a sync unless held; ignored once detached.
    void change(const std::function<void(ControlValues&)>& change);
    // The widget itself changed a value (typed text, a dragged window): store it without a sync.
    void record_from_widget(const std::function<void(ControlValues&)>& change);
    // Schedules a repaint of the widget as it is, unless held.
    void request_sync();

    // GUI thread only. The applier brings the widget (or timer) in line with the values.
    void bind(std::function<void(const ControlValues&)> applier);
    void detach();
    void sync();
    // While held, nothing reaches the widget; released, the widget is brought in line with the values.
    void hold(bool held);

private:
    void schedule_sync();

    const WindowHandle handle_;

    mutable std::mutex mutex_;
    ControlValues values_;
    bool attached_ = true;
    bool held_ = false;
    std::atomic<bool> sync_pending_{false};

    std::function<void(const ControlValues&)> applier_; // GUI thread only
};

} // namespace platform::detail
