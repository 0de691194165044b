/*
 * Hides the main window and sets a tray icon. The window is shown again when the icon reports a
 * left-button release, and other tray events are ignored.
 */
#include "app/tray.h"

#include "catalogue/main_window_names.h"
#include "platform/runtime/desktop.h"

namespace quvanto {

void on_minimise_clicked()
{
    platform::show_window_async(platform::window_handle(names::main_window), platform::ShowCommand::hide);
    platform::set_tray_icon(names::main_window, platform::read_asset("quvanto.ico"), "Quvanto");
}

void on_tray_event(platform::TrayEvent event)
{
    if (event == platform::TrayEvent::left_button_released)
        platform::show_window_async(platform::window_handle(names::main_window), platform::ShowCommand::normal);
}

} // namespace quvanto
