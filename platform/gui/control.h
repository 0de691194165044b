#pragma once

#include "platform/gui/layout.h"
#include "platform/gui/text_style.h"
#include "platform/text/text.h"

#include <memory>
#include <optional>

namespace platform {

namespace detail {
class ControlState;
}

// A control (or, with an empty control name, the window itself) of a loaded window. Its properties
// can be read and written from any thread: the state sits behind the control's lock, and a write
// schedules one repaint on the GUI thread without waiting for it. A handle whose window is gone (or
// that names nothing) reads 0 and empty texts and ignores writes.
class Control
{
public:
    Control() = default;
    explicit Control(std::shared_ptr<detail::ControlState> state);

    explicit operator bool() const { return state_ != nullptr; }

    int left() const;
    int top() const;
    int width() const;
    int height() const;
    void set_left(int value);
    void set_top(int value);
    void set_width(int value);
    void set_height(int value);

    Text caption() const;
    void set_caption(const Text& text);

    int timer_period() const;
    void set_timer_period(int ms); // 0 stops the timer

    int opacity() const;
    void set_opacity(int value); // picture boxes: 0 to 255, 255 opaque

    // Absent: the kit's default font.
    std::optional<TextStyle> font() const;
    void set_font(const TextStyle& style);

    WindowHandle handle() const;

private:
    std::shared_ptr<detail::ControlState> state_;
};

} // namespace platform
