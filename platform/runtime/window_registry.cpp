#include "platform/runtime/internal/window_registry.h"

#include <atomic>
#include <mutex>

namespace platform {

namespace detail {

namespace {

std::mutex registry_mutex;
std::map<Text, std::shared_ptr<WindowRecord>> windows;

// Handles are our own numbers: native window ids would force every kit control into a native window.
std::atomic<WindowHandle> last_handle{0x10000};

} // namespace

WindowHandle new_handle()
{
    return ++last_handle;
}

void add_window(std::shared_ptr<WindowRecord> record)
{
    std::lock_guard lock(registry_mutex);
    const Text name = record->layout.name;
    windows[name] = std::move(record);
}

std::shared_ptr<WindowRecord> remove_window(const Text& name)
{
    std::lock_guard lock(registry_mutex);
    const auto found = windows.find(name);
    if (found == windows.end())
        return nullptr;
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
    if (control.empty())
        return record->window_state;
    const auto found = record->controls.find(control);
    return found == record->controls.end() ? nullptr : found->second;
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
    if (control.empty())
        return record->widget;
    const auto found = record->control_widgets.find(control);
    return found == record->control_widgets.end() ? nullptr : found->second.data();
}

} // namespace detail

std::shared_ptr<DealList> deal_list(const Text& window, const Text& name)
{
    const auto record = detail::find_window(window);
    if (!record)
        return nullptr;
    const auto found = record->deal_lists.find(name);
    return found == record->deal_lists.end() ? nullptr : found->second;
}

} // namespace platform
