#include "app/tray.h"

#include "catalogue/main_window_names.h"
#include "platform/runtime/desktop.h"

namespace quvanto {

namespace {
constexpr int left_button_released = 1;
}

void on_minimise_clicked()
{
    show_window_async(platform::window_handle(names::main_window), platform::show_command_hide);
    platform::set_tray_icon(names::main_window, platform::read_asset("quvanto.ico"), "Quvanto");
}

void on_tray_event(int kind)
{
    if (kind == left_button_released)
        show_window_async(platform::window_handle(names::main_window), platform::show_command_normal);
}

void show_window_async(platform::WindowHandle window, int show_command)
{
    platform::show_window_async(window, show_command);
}

} // namespace quvanto
