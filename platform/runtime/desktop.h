#pragma once

#include "platform/runtime/runtime.h"
#include "platform/text/text.h"

#include <cstdint>

// The desktop around the program's windows: screens, showing and hiding, the notification area, the
// program's own assets.
namespace platform {

struct DisplayMode
{
    std::uint16_t bits_per_pixel = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint16_t frequency = 0;
};

// The primary screen's current mode; all zero when it cannot be read.
DisplayMode query_display_mode();

// How show_window_async changes a window, by the desktop's numbers for the two commands.
enum class ShowCommand {
    hide = 0,
    normal = 1, // shown, restored and brought forward
};

// Queues showing or hiding a window and returns without waiting. Any thread.
void show_window_async(WindowHandle window, ShowCommand command);

// Adds the window's notification icon on the first call and replaces icon and tip on later ones.
// Its events reach the window layout's tray_event. False when the desktop has no notification area.
bool set_tray_icon(const Text& window, const Bytes& icon_file, const Text& tip);

// The bytes of one of the program's own assets (assets/), empty when there is none of that name.
Bytes read_asset(const Text& name);

} // namespace platform
