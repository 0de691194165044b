/*
 * Keeps a control's position, size, caption, timer period, opacity and font in a ControlState
 * shared with its widget, and passes them to the widget through the bound applier. A write changes
 * the values under the state's mutex, then syncs: at once on the GUI thread, otherwise through one
 * queued sync that holds the state only weakly. While the state is held, writes pile up and the
 * release applies them in one sync. After detach, reads give detached_values and writes are
 * dropped; a Control with no state reads 0 or detached_values and ignores writes.
 */
#include "platform/gui/control.h"

#include "platform/gui/internal/control_state.h"
#include "platform/gui/internal/gui_thread.h"
#include "platform/gui/internal/write_observers.h"

namespace platform {

namespace detail {

ControlState::ControlState(WindowHandle handle, ControlValues initial) : handle_(handle), values_(std::move(initial)) {}

ControlValues ControlState::values() const
{
    std::lock_guard lock(mutex_);
    return attached_ ? values_ : detached_values;
}

bool ControlState::attached() const
{
    std::lock_guard lock(mutex_);
    return attached_;
}

// A detached state drops the change; a held one keeps it and syncs later, when the hold is
// released.
void ControlState::change(const std::function<void(ControlValues&)>& change)
{
    {
        std::lock_guard lock(mutex_);
        if (!attached_)
            return;
        change(values_);
        if (held_)
            return;
    }
    schedule_sync();
}

// Unlike change, this asks for no sync.
void ControlState::record_from_widget(const std::function<void(ControlValues&)>& change)
{
    std::lock_guard lock(mutex_);
    if (attached_)
        change(values_);
}

void ControlState::request_sync()
{
    {
        std::lock_guard lock(mutex_);
        if (held_)
            return;
    }
    schedule_sync();
}

void ControlState::schedule_sync()
{
    // On the GUI thread the applier runs at once, inside the caller's call.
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

// Dropping the applier leaves any queued sync with nothing to apply.
void ControlState::detach()
{
    std::lock_guard lock(mutex_);
    attached_ = false;
    applier_ = nullptr;
}

// The flag is cleared first, so a write made while the applier runs queues a new sync instead of
// being lost. The values are copied under the lock and applied outside it, so the applier may read
// the state back.
void ControlState::sync()
{
    sync_pending_.store(false);
    ControlValues now;
    {
        std::lock_guard lock(mutex_);
        if (!attached_ || !applier_ || held_)
            return;
        now = values_;
    }
    applier_(now);
}

// Releasing syncs at once on the calling thread, applying every write made while held; a repeated
// hold or release does nothing.
void ControlState::hold(bool held)
{
    {
        std::lock_guard lock(mutex_);
        if (held_ == held)
            return;
        held_ = held;
    }
    if (!held)
        sync();
}

} // namespace detail

using detail::ControlValues;

Control::Control(std::shared_ptr<detail::ControlState> state) : state_(std::move(state)) {}

namespace {

ControlValues read(const std::shared_ptr<detail::ControlState>& state)
{
    return state ? state->values() : detail::detached_values;
}

int read_number(const std::shared_ptr<detail::ControlState>& state, int ControlValues::*field)
{
    return state ? state->read([field](const ControlValues& values) { return values.*field; }) : 0;
}

void write(const std::shared_ptr<detail::ControlState>& state, const std::function<void(ControlValues&)>& change)
{
    if (state)
        state->change(change);
}

} // namespace

int Control::left() const
{
    return read_number(state_, &ControlValues::left);
}

int Control::top() const
{
    return read_number(state_, &ControlValues::top);
}

int Control::width() const
{
    return read_number(state_, &ControlValues::width);
}

int Control::height() const
{
    return read_number(state_, &ControlValues::height);
}

void Control::set_left(int value)
{
    write(state_, [value](ControlValues& values) { values.left = value; });
}

void Control::set_top(int value)
{
    write(state_, [value](ControlValues& values) { values.top = value; });
}

void Control::set_width(int value)
{
    write(state_, [value](ControlValues& values) { values.width = value; });
}

void Control::set_height(int value)
{
    write(state_, [value](ControlValues& values) { values.height = value; });
}

Text Control::caption() const
{
    return read(state_).caption;
}

void Control::set_caption(const Text& text)
{
    write(state_, [&text](ControlValues& values) { values.caption = text; });
    // The caption goes to observe_caption even when the state is detached and the write itself was
    // dropped.
    if (state_)
        detail::observe_caption(state_->handle(), text);
}

int Control::timer_period() const
{
    return read_number(state_, &ControlValues::timer_period);
}

void Control::set_timer_period(int ms)
{
    // Negative periods are stored as 0.
    write(state_, [ms](ControlValues& values) { values.timer_period = std::max(0, ms); });
}

int Control::opacity() const
{
    return read_number(state_, &ControlValues::opacity);
}

void Control::set_opacity(int value)
{
    // Kept within 0 to 255: 300 is stored as 255, and -5 as 0.
    write(state_, [value](ControlValues& values) { values.opacity = std::clamp(value, 0, 255); });
}

std::optional<TextStyle> Control::font() const
{
    return read(state_).font;
}

void Control::set_font(const TextStyle& style)
{
    write(state_, [&style](ControlValues& values) { values.font = style; });
}

WindowHandle Control::handle() const
{
    // A detached control, or one with no state, reports handle 0.
    return state_ && state_->attached() ? state_->handle() : 0;
}

} // namespace platform
