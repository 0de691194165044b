#pragma once

// Internal to platform, Qt side only: the loaded windows by name, with their controls' states.
#include "platform/deal_list/deal_list.h"
#include "platform/gui/internal/control_state.h"
#include "platform/gui/layout.h"
#include "platform/runtime/runtime.h"

#include <QEventLoop>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QWidget>

#include <map>
#include <memory>

namespace platform::detail {

// One loaded window. The states and deal lists are fixed before the record is registered, so any
// thread may read them through a registry lookup; the Qt members belong to the GUI thread.
struct WindowRecord
{
    WindowLayout layout;
    std::shared_ptr<ControlState> window_state;
    std::map<Text, std::shared_ptr<ControlState>> controls;
    std::map<Text, std::shared_ptr<DealList>> deal_lists;

    QPointer<QWidget> widget;
    std::map<Text, QPointer<QWidget>> control_widgets;
    QPointer<QSystemTrayIcon> tray;
    QPointer<QEventLoop> modal_loop; // set while a modal load waits for the window to go
};

WindowHandle new_handle();

// Registry lookups and changes; any thread, under the registry's lock.
void add_window(std::shared_ptr<WindowRecord> record);
std::shared_ptr<WindowRecord> remove_window(const Text& name);
std::shared_ptr<WindowRecord> find_window(const Text& name);
std::shared_ptr<WindowRecord> find_window_by_handle(WindowHandle handle);
std::shared_ptr<ControlState> find_state(const Text& window, const Text& control);
std::shared_ptr<ControlState> find_state_by_handle(WindowHandle handle);
int window_count();

// GUI thread: the widget of a window (empty control name) or of one of its controls, or null.
QWidget* find_widget(const Text& window, const Text& control);

} // namespace platform::detail
