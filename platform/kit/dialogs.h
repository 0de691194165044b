#pragma once

#include "platform/text/text.h"

// The kit's popup and the runtime's message box. Neither is a program window: they never keep the
// message loop alive.
namespace platform {

// Shows a message with a title; it closes itself after display_ms (0: only when the user closes it).
// The calling thread waits until it has closed. From a worker, the GUI thread shows it.
void popup(const Text& title, const Text& text, int display_ms = 0);

inline constexpr int message_box_yes_no = 4;
inline constexpr int message_box_answer_yes = 5;
inline constexpr int message_box_answer_no = 6;

// A task-modal message box; an empty title shows the runtime's default title "信息：".
// Returns the answer: message_box_answer_yes or message_box_answer_no for the Yes/No style.
int message_box(const Text& text, int style, const Text& title = {});

} // namespace platform
