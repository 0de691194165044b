/*
 * Keeps the loaded windows in one map by name, guarded by one mutex, and hands out the handles of
 * windows and controls. Every lookup returns a shared pointer copied under the lock, so a caller
 * keeps its record alive even after remove_window takes it out. find_state, find_widget, control
 * and deal_list go through find_window, then read the record outside the lock.
 */
#include "platform/runtime/internal/window_registry.h"

#include "platform/runtime/runtime.h"

#include <atomic>
#include <mutex>

namespace platform {

namespace detail {

namespace {

std::mutex registry_mutex;
std::map<Text, std::shared_ptr<WindowRecord>> windows;

// The value stored under `name`, or an empty one.
template <typename Value> Value find_in(const std::map<Text, Value>& map, const Text& name)
{
    const auto found = map.find(name);
    // A missing name gives a value-initialised result: a null shared pointer or a null QPointer.
    return found == map.end() ? Value{} : found->second;
}

// Handles are our own numbers: native window ids would force every kit control into a native window.
std::atomic<WindowHandle> last_handle{0x10000};

} // namespace

WindowHandle new_handle()
{
    // Atomic pre-increment gives each call its own number; the first handle is 0x10001.
    return ++last_handle;
}

void add_window(std::shared_ptr<WindowRecord> record)
{
    std::lock_guard lock(registry_mutex);
    // The name is copied before the move, which would empty the record. A second record of the
    // same name replaces the first.
    const Text name = record->layout.name;
    windows[name] = std::move(record);
}

std::shared_ptr<WindowRecord> remove_window(const Text& name)
{
    std::lock_guard lock(registry_mutex);
    const auto found = windows.find(name);
    if (found == windows.end())
        return nullptr;
    // Moved out before the erase so that the caller gets the record that left the map.
    auto record = std::move(found->second);
    windows.erase(found);
    return record;
}

std::shared_ptr<WindowRecord> find_window(const Text& name)
{
    std::lock_guard lock(registry_mutex);
    const auto found = windows.find(name);
    return found == windows.end() ? nullptr : found->second;
}

std::shared_ptr<WindowRecord> find_window_by_handle(WindowHandle handle)
{
    std::lock_guard lock(registry_mutex);
    for (const auto& [name, record] : windows) {
        // A linear scan that matches window handles only, not control handles.
        if (record->window_state->handle() == handle)
            return record;
    }
    return nullptr;
}

std::shared_ptr<ControlState> find_state(const Text& window, const Text& control)
{
    const auto record = find_window(window);
    if (!record)
        return nullptr;
    // An empty control name means the window itself; an unknown control gives null.
    return control.empty() ? record->window_state : find_in(record->controls, control);
}

std::shared_ptr<ControlState> find_state_by_handle(WindowHandle handle)
{
    std::lock_guard lock(registry_mutex);
    for (const auto& [name, record] : windows) {
        if (record->window_state->handle() == handle)
            return record->window_state;
        for (const auto& [control, state] : record->controls) {
            if (state->handle() == handle)
                return state;
        }
    }
    return nullptr;
}

int window_count()
{
    std::lock_guard lock(registry_mutex);
    return static_cast<int>(windows.size());
}

QWidget* find_widget(const Text& window, const Text& control)
{
    const auto record = find_window(window);
    if (!record)
        return nullptr;
    // The QPointer reads null once its widget has been destroyed.
    return control.empty() ? record->widget.data() : find_in(record->control_widgets, control).data();
}

} // namespace detail

Control control(const Text& window, const Text& name)
{
    return Control(detail::find_state(window, name));
}

std::shared_ptr<DealList> deal_list(const Text& window, const Text& name)
{
    const auto record = detail::find_window(window);
    return record ? detail::find_in(record->deal_lists, name) : nullptr;
}

} // namespace platform
