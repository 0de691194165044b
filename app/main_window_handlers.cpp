/*
 * Handlers for the main window. Each refresh tick repaints a fixed list of its child controls, and
 * the close button destroys the window. The three promo picture boxes drop to opacity 100 while
 * the pointer is over them and return to 255 when it leaves; their move handlers do nothing.
 */
#include "app/main_window_handlers.h"

#include "catalogue/main_window_names.h"
#include "platform/runtime/runtime.h"

namespace quvanto {

namespace {

constexpr int hover_opacity = 100;
constexpr int resting_opacity = 255;

void set_opacity(const char* picture_box, int opacity)
{
    platform::control(names::main_window, picture_box).set_opacity(opacity);
}

} // namespace

void on_refresh_timer()
{
    refresh_skinned_controls();
}

void refresh_skinned_controls()
{
    for (const char* name :
         {"图片框EX2", "缩小按钮", "关闭按钮", "后一页按钮", "前一页按钮", names::deal_list, names::page_label})
        platform::refresh_window(platform::window_handle(names::main_window, name));
}

void on_close_clicked()
{
    // program_main's message loop ends once the last program window is gone.
    platform::destroy_window(names::main_window);
}

void on_tmall_button_enter(int, int)
{
    set_opacity("天猫按钮", hover_opacity);
}

void on_tmall_button_leave(int, int)
{
    set_opacity("天猫按钮", resting_opacity);
}

void on_tmall_button_move(int, int) {}

void on_free_shipping_button_enter(int, int)
{
    set_opacity("淘宝包邮按钮", hover_opacity);
}

void on_free_shipping_button_leave(int, int)
{
    set_opacity("淘宝包邮按钮", resting_opacity);
}

void on_free_shipping_button_move(int, int) {}

void on_nine_nine_button_enter(int, int)
{
    set_opacity("九块九按钮", hover_opacity);
}

void on_nine_nine_button_leave(int, int)
{
    set_opacity("九块九按钮", resting_opacity);
}

} // namespace quvanto
