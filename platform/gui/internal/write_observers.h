#pragma once

// Internal to platform, Qt-free: the seam through which tests see writes that the runtime coalesces
// before they reach a widget (platform/testing re-exports the setters). Each observer runs on the
// writer's thread as the write happens, so a test sees every one. Empty function: none. Any thread.
#include "platform/gui/layout.h"
#include "platform/text/text.h"

#include <functional>

namespace platform::detail {

// A control's caption written through Control::set_caption, with the control's handle.
void set_caption_observer(std::function<void(WindowHandle control, const Text& caption)> observer);
// A control or window asked to repaint at once through refresh_window.
void set_refresh_observer(std::function<void(WindowHandle control)> observer);

void observe_caption(WindowHandle control, const Text& caption);
void observe_refresh(WindowHandle control);

} // namespace platform::detail
