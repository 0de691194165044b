#pragma once

#include "platform/text/text.h"

// The kit's popup and the runtime's message box. Neither is a program window: they never keep the
// message loop alive. However long or many-lined their text, they fit the screen with their buttons, and
// the text scrolls.
namespace platform {

// Shows a message with a title; it closes itself after display_ms (0: only when the user closes it).
// The calling thread waits until it has closed. From a worker, the GUI thread shows it.
void popup(const Text& title, const Text& text, int display_ms = 0);

// The message box's buttons, by the runtime's style numbers.
enum class MessageBoxStyle {
    ok = 0,
    yes_no = 4,
};

// The button that closed the message box, by the runtime's answer numbers.
enum class MessageBoxAnswer {
    ok = 1,
    yes = 5,
    no = 6,
};

// A task-modal message box; an empty title shows the runtime's default title "信息：".
// The Yes/No style answers yes or no (no as well when the program ends while it waits); the OK style ok.
MessageBoxAnswer message_box(const Text& text, MessageBoxStyle style, const Text& title = {});

} // namespace platform
