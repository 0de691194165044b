#pragma once

// Internal to platform, Qt-free: the seam through which tests see the popups and message boxes the kit
// shows and answer them (platform/testing re-exports it).
#include "platform/text/text.h"

#include <functional>

namespace platform::detail {

enum class DialogKind { popup, message_box };

struct DialogSeen
{
    DialogKind kind = DialogKind::popup;
    Text title; // as shown: the message box's default title when none was given
    Text text;
    int display_ms = 0;
};

enum class DialogResponse { let_run, close_now, answer_yes, answer_no };

using DialogObserver = std::function<DialogResponse(const DialogSeen&)>;

// The observer runs on the GUI thread as each popup or message box is shown, and says what happens to
// it: a popup closes at once on close_now (or an answer); a message box takes answer_yes or answer_no
// at once (close_now answers no). Empty function: dialogs run as usual. Any thread.
void set_dialog_observer(DialogObserver observer);

// What the observer says of a dialog being shown; let_run when there is none.
DialogResponse observe_dialog(const DialogSeen& seen);

} // namespace platform::detail
