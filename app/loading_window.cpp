/*
 * Builds the loading window and polls from it. The created event chooses the compact layout on
 * narrow screens and starts a 100 ms timer. Each tick copies the main window's progress percentage
 * and the data time. When the percent label reads exactly "100%", the tick stops the timer, shows
 * the hidden main window and destroys the loading window. Closing it ends the process.
 */
#include "app/loading_window.h"

#include "app/compact_layout.h"
#include "app/layout_builders.h"
#include "catalogue/main_window_names.h"
#include "catalogue/program_state.h"
#include "net/text_between.h"
#include "platform/runtime/desktop.h"
#include "platform/runtime/runtime.h"
#include "platform/system/processes.h"

namespace quvanto {

namespace {

constexpr char percent_label[] = "标签EX1";
constexpr char update_time_label[] = "标签EX2";
constexpr char poll_timer[] = "时钟1";
constexpr int compact_screen_width = 1360;
constexpr int poll_period_ms = 100;

platform::Control loading_control(const char* name)
{
    return platform::control(names::loading_window, name);
}

} // namespace

platform::WindowLayout loading_window_layout()
{
    using namespace layout;

    platform::WindowLayout window = skinned_window(names::loading_window, 400, 300, on_loading_window_created);
    // Destroying it alone would leave the hidden main window loading with no way to show it.
    window.closed_from_desktop = on_loading_close_clicked;

    ControlLayout skin = control(ControlKind::window_skin, names::window_skin, 0, 0, 400, 300);
    skin.picture = "loading_background.png";
    skin.animation = {38, 40};
    ControlLayout animation = picture_box("图片框EX1", -1, -1, 402, 302, "loading_animation.png");
    animation.animation = {44, 60};

    window.controls = {
        skin,
        animation,
        with_font(control(ControlKind::label, percent_label, 112, 120, 176, 104, "0%"), TextStyle{"宋体", 35}),
        with_font(control(ControlKind::label, update_time_label, 123, 233, 176, 63, "数据正在加载中···"),
                  TextStyle{"宋体", 12}),
        on_click(skinned(control(ControlKind::button, "关闭按钮", 375, 8, 16, 16), "close.png"),
                 on_loading_close_clicked),
        timer(poll_timer, 0, update_loading_window),
    };
    return window;
}

void on_loading_window_created()
{
    // A 1360-wide screen gets the compact layout and a 1366-wide one does not. Without a program
    // state the flag is not recorded, but the layout still changes.
    if (platform::query_display_mode().width <= compact_screen_width) {
        if (const auto state = program_state())
            state->compact_layout = true;
        apply_compact_layout();
    }
    loading_control(poll_timer).set_timer_period(poll_period_ms);
}

void update_loading_window()
{
    const auto state = program_state();
    const Text data_time = state ? state->data_time.get() : Text{};
    platform::Control percent = loading_control(percent_label);
    // Until a data time is set, nothing is copied, so the label keeps "0%" and the hand-over
    // cannot happen early.
    if (!data_time.empty()) {
        const Text progress = platform::control(names::main_window, names::progress_label).caption();
        // With the progress caption 数据正在加载中：42%, the text between 加载中： and % is 42, so the label
        // reads 42%.
        percent.set_caption(text_between(progress, "加载中：", "%") + "%");
        loading_control(update_time_label).set_caption("活动数据更新时间：\r\n" + data_time);
    }
    if (percent.caption() == "100%") {
        // Period 0 stops the timer, as it stood before the created event started it.
        loading_control(poll_timer).set_timer_period(0);
        platform::show_window_async(platform::window_handle(names::main_window), platform::ShowCommand::normal);
        platform::destroy_window(names::loading_window);
    }
}

void on_loading_close_clicked()
{
    platform::terminate_process(platform::current_process_id());
}

} // namespace quvanto
