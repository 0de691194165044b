#pragma once

// Hooks for tests that drive the real runtime (offscreen) without including Qt; a test-only library,
// never linked into the program. GUI thread only, unless a function says otherwise. Control names are
// GBK like everywhere else.
#include "platform/deal_list/internal/card_limit_cap.h"
#include "platform/gui/internal/write_observers.h"
#include "platform/gui/layout.h"
#include "platform/http/internal/request_time_cap.h"
#include "platform/kit/internal/dialog_observer.h"
#include "platform/runtime/internal/runtime_hooks.h"
#include "platform/text/text.h"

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
// Delivers the events posted so far (the repaints asked for) without waiting for more.
void run_posted_events();
// Runs events until the condition holds or the time is up; the condition's last answer.
bool wait_until(const std::function<bool()>& condition, int timeout_ms);

// A pixel of a grab of the window (empty control name) or of the control, as 0xAARRGGBB; 0 when the
// control has no widget or the point lies outside it.
std::uint32_t pixel(const Text& window, const Text& control, int x, int y);
// A pixel of a shown window as it goes to the screen, once the repaints due have run: unlike a grab, it
// holds only what the window's repaints actually painted. 0 when the window is not shown.
std::uint32_t screen_pixel(const Text& window, int x, int y);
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
// Where the widget itself is (window: its size, place relative to the screen). For a label, the box its
// caption is laid out in: its widget covers only what the caption inks.
std::optional<Geometry> widget_geometry(const Text& window, const Text& control = {});

// Dialogs the kit shows, and what a test makes of them (see dialog_observer.h).
using detail::DialogKind;
using detail::DialogResponse;
using detail::DialogSeen;
using detail::set_dialog_observer;

// Observers of writes the runtime coalesces before they reach a widget (see write_observers.h).
using detail::set_caption_observer;
using detail::set_refresh_observer;

// query_display_mode's answer for a test, and the exit routine run without ending the process.
using detail::override_display_mode;
using detail::run_exit_routine_once;

// Every request's time limit capped, so that tests of hosts that never answer stay fast.
using detail::cap_request_time_limits;
// Every deal list's card limit lowered, so that a fill reaches it with a few cards.
using detail::cap_deal_list_cards;

bool tray_icon_present(const Text& window);
// Delivers a notification-icon event as the desktop would.
bool simulate_tray_event(const Text& window, TrayEvent event);

// Runs the routine on the GUI thread soon and returns at once. Any thread.
void run_on_gui_thread(std::function<void()> routine);

} // namespace platform::testing
