#pragma once

#include "platform/gui/text_style.h"
#include "platform/text/text.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// Stored window layouts: one table per window, read by load_window. Coordinates are pixels relative to
// the window; a place outside the window's size simply lies out of view.
namespace platform {

// A native handle of a window or control: stable while it exists, 0 for none.
using WindowHandle = std::intptr_t;

enum class ControlKind {
    timer,         // no widget; its period in ms runs it (0 stops)
    picture_box,   // kit picture box: a picture with an opacity, optionally animated
    super_button,  // kit super button: a skinned button with a caption
    button,        // kit button: a small skinned button
    label,         // kit label
    edit_box,      // kit edit box
    icon_list_box, // the deal list (see deal_list.h)
    window_skin,   // the kit's window skin: frame, title text and background picture
    plain_button,  // the runtime's own button, for plain windows; reachable with Tab
};

// Event bindings of one control. Handlers run on the GUI thread.
struct ControlEvents
{
    std::function<void()> clicked;                           // buttons
    std::function<void()> tick;                              // timers
    std::function<void()> left_pressed;                      // labels, edit box
    std::function<void(int, int)> pointer_entered;           // picture boxes
    std::function<void(int, int)> pointer_left;              // picture boxes
    std::function<void(int, int)> pointer_moved;             // picture boxes
    std::function<void(int card, int element)> card_clicked; // icon list box
};

// What happened at a window's notification icon, numbered as the desktop reports it.
enum class TrayEvent {
    left_button_released = 1,
    double_click = 2,
    context = 3, // right button released, or the context menu asked for
};

// An animated picture: frames laid side by side in one picture file, each shown for frame_ms.
struct Animation
{
    int frame_count = 1;
    int frame_ms = 0;
};

struct ControlLayout
{
    Text name; // GBK object name, e.g. "首页_按钮"
    ControlKind kind = ControlKind::label;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    Text caption;                  // GBK; for the window skin, its title text
    std::optional<TextStyle> font; // absent: the kit's default
    bool visible = true;
    int timer_period = 0; // timers only
    Text picture;         // asset file name (assets/): picture boxes, the window skin, a button's face
    Animation animation;  // picture boxes and the window skin
    int cell_width = 0;   // icon list box: the card cell, 5 pixels apart both ways
    int cell_height = 0;
    ControlEvents events;
};

struct WindowLayout
{
    Text name; // the program's name for the window, e.g. "main_window"
    int left = 50;
    int top = 50;
    int width = 0;
    int height = 0;
    Text title{};                  // GBK title-bar text of a plain window
    bool visible = true;           // shown when loaded
    bool skinned = false;          // true: a frameless kit window painted by its window_skin control
    std::function<void()> created; // runs to its end inside load_window
    // Runs when the user closes the window with the desktop's frame (the window manager's close, Alt+F4)
    // instead of destroying it: a window whose own close button does more than destroy it binds the same
    // handler here. Absent: the window is destroyed as destroy_window does.
    std::function<void()> closed_from_desktop{};
    std::function<void(TrayEvent)> tray_event{};
    std::vector<ControlLayout> controls{};
};

} // namespace platform
