/*
 * Each builder returns its layout by value, so calls nest, as in on_click(with_font(control(...),
 * font), handler). control() makes the base record. skinned, with_font, on_click and on_left_press
 * each take a layout, set one field and hand it back. timer and picture_box are control() with the
 * kind fixed and one extra field set.
 */
#pragma once

#include "platform/gui/layout.h"

#include <functional>

// Short builders for layout tables, so that a table reads like the window it makes.
namespace quvanto::layout {

using platform::ControlKind;
using platform::ControlLayout;
using platform::Text;
using platform::TextStyle;

// A frameless kit window painted by its window_skin control, shown when loaded unless told otherwise.
inline platform::WindowLayout skinned_window(const char* name, int width, int height, std::function<void()> created)
{
    // Fields not named here keep WindowLayout's defaults, such as visible, which
    // main_window_layout later sets to false.
    return {.name = name, .width = width, .height = height, .skinned = true, .created = std::move(created)};
}

inline ControlLayout control(ControlKind kind, const char* name, int left, int top, int width, int height,
                             Text caption = {})
{
    ControlLayout layout;
    layout.kind = kind;
    layout.name = name;
    layout.left = left;
    layout.top = top;
    layout.width = width;
    layout.height = height;
    layout.caption = std::move(caption);
    return layout;
}

inline ControlLayout timer(const char* name, int period_ms, std::function<void()> on_tick)
{
    // A timer has no place or size, so all four values are 0. Both windows build their timers with
    // period 0, and the loading window's created event starts its own by setting a period.
    ControlLayout layout = control(ControlKind::timer, name, 0, 0, 0, 0);
    layout.timer_period = period_ms;
    layout.events.tick = std::move(on_tick);
    return layout;
}

inline ControlLayout picture_box(const char* name, int left, int top, int width, int height, const char* picture)
{
    ControlLayout layout = control(ControlKind::picture_box, name, left, top, width, height);
    layout.picture = picture;
    return layout;
}

inline ControlLayout skinned(ControlLayout layout, const char* picture)
{
    layout.picture = picture;
    return layout;
}

inline ControlLayout with_font(ControlLayout layout, TextStyle font)
{
    layout.font = std::move(font);
    return layout;
}

inline ControlLayout on_click(ControlLayout layout, std::function<void()> handler)
{
    layout.events.clicked = std::move(handler);
    return layout;
}

inline ControlLayout on_left_press(ControlLayout layout, std::function<void()> handler)
{
    layout.events.left_pressed = std::move(handler);
    return layout;
}

} // namespace quvanto::layout
