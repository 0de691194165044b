#pragma once

// Hooks for tests that drive the real runtime (offscreen) without including Qt. GUI thread only, unless
// a function says otherwise. Control names are GBK like everywhere else.
#include "platform/desktop.h"
#include "platform/layout.h"
#include "platform/text.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

namespace platform::testing {

// Clicks a button of any kind (press and release in its centre).
bool click(const Text& window, const Text& control);
// A left-button press and release at x, y relative to the control (labels, edit box, the deal list).
bool left_press(const Text& window, const Text& control, int x, int y);
bool pointer_enter(const Text& window, const Text& control, int x = 0, int y = 0);
bool pointer_leave(const Text& window, const Text& control);
bool pointer_move(const Text& window, const Text& control, int x, int y);

// Paints the control (or the window, empty control name) at once, as the desktop would show it, and
// returns when the paint is done; false when it has no widget or is not shown. For benchmarks that time
// a paint.
bool repaint_now(const Text& window, const Text& control);

// Runs the event loop for the given time.
void run_events_for(int ms);
// Runs events until the condition holds or the time is up; the condition's last answer.
bool wait_until(const std::function<bool()>& condition, int timeout_ms);

// A pixel of a grab of the window (empty control name) or of the control, as 0xAARRGGBB; 0 when the
// control has no widget or the point lies outside it.
std::uint32_t pixel(const Text& window, const Text& control, int x, int y);
// How many pixels of a grab of the control differ from the given one.
int pixels_other_than(const Text& window, const Text& control, std::uint32_t argb);

int program_window_count();
bool window_visible(const Text& window);
Text window_title(const Text& window);
bool control_visible(const Text& window, const Text& control);
std::optional<ControlKind> control_kind(const Text& window, const Text& control);
// The handlers the control's events were bound to when the window was built.
std::optional<ControlEvents> bound_events(const Text& window, const Text& control);

struct Geometry
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Geometry&) const = default;
};
// Where the widget itself is (window: its size, place relative to the screen).
std::optional<Geometry> widget_geometry(const Text& window, const Text& control = {});

enum class DialogKind { popup, message_box };

struct DialogSeen
{
    DialogKind kind = DialogKind::popup;
    Text title; // as shown: the message box's default title when none was given
    Text text;
    int display_ms = 0;
};

enum class DialogResponse { let_run, close_now, answer_yes, answer_no };

// The observer runs on the GUI thread as each popup or message box is shown, and says what happens to
// it: a popup closes at once on close_now (or an answer); a message box takes answer_yes or answer_no
// at once (close_now answers no). Empty function: dialogs run as usual.
void set_dialog_observer(std::function<DialogResponse(const DialogSeen&)> observer);

// Observers of writes that the runtime coalesces before they reach a widget: each runs on the writer's
// thread as the write happens, so a test sees every one. Empty function: none.
// A control's caption written through Control::set_caption, with the control's handle.
void set_caption_observer(std::function<void(WindowHandle control, const Text& caption)> observer);
// A control or window asked to repaint at once through refresh_window.
void set_refresh_observer(std::function<void(WindowHandle control)> observer);

// Makes current_display_mode report this mode instead of the screen's; nullopt goes back to the screen.
void override_display_mode(std::optional<DisplayMode> mode);

bool tray_icon_present(const Text& window);
// Delivers a notification-icon event of that kind (1, 2, 3) as the desktop would.
bool simulate_tray_event(const Text& window, int kind);

// Runs the registered exit routine unless it has run already; exit_program uses it too. Lets a test
// end a message loop and run the routine without ending the process.
void run_exit_routine_once();

// Runs the routine on the GUI thread soon and returns at once. Any thread.
void run_on_gui_thread(std::function<void()> routine);

// Caps every request's time limit (nullopt: each request has its own again), so that tests of hosts that
// never answer stay fast. Any thread.
void cap_request_time_limits(std::optional<std::chrono::milliseconds> cap);

} // namespace platform::testing

namespace platform::detail {

// Used by the runtime: what the test observer says of a dialog being shown (let_run when none).
testing::DialogResponse observe_dialog(const testing::DialogSeen& seen);
std::optional<DisplayMode> display_mode_override();
void observe_caption(WindowHandle control, const Text& caption);
void observe_refresh(WindowHandle control);

} // namespace platform::detail
