/*
 * Describes the whole main window as a WindowLayout table for platform::load_window. It holds
 * timers, picture boxes, the category bar made from the category rows, the search controls, the
 * notice line, the deal list, the promo boxes, the window buttons, the page controls and the skin.
 * Building it runs no handler; handlers are only stored. Places here belong to the normal layout.
 * apply_compact_layout later moves many of the same controls by name, so the names here and there
 * must agree.
 */
#include "app/main_window_layout.h"

#include "app/layout_builders.h"
#include "app/main_window_handlers.h"
#include "app/start_sequence.h"
#include "app/tray.h"
#include "catalogue/card_actions.h"
#include "catalogue/categories.h"
#include "catalogue/category_fills.h"
#include "catalogue/home_list.h"
#include "catalogue/main_window_names.h"
#include "catalogue/paging.h"
#include "catalogue/search.h"
#include "updates/notice_line.h"

namespace quvanto {

namespace {

using namespace layout;

const TextStyle category_font{"华康海报体W12", 15, 0, 254, 4};
const TextStyle small_font{"宋体", 12};

ControlLayout bar_button(const BarButton& button, std::function<void()> handler)
{
    // Every bar button sits at top 64 with height 48. Only the left edge and width come from the
    // row, such as the home button's {6, 93}.
    const BarPlace& place = button.normal;
    return on_click(
        with_font(control(ControlKind::super_button, button.button, place.left, 64, place.width, 48, button.caption),
                  category_font),
        std::move(handler));
}

// The home button first, then the categories right to left: where two neighbours overlap, the home
// button and the right-hand neighbour lie on top.
std::vector<ControlLayout> category_bar()
{
    std::vector<ControlLayout> bar{bar_button(home_bar_button, show_home_page)};
    // The lambda captures the key by value, so the stored handler never refers to the loop's
    // iterator.
    for (auto row = categories().rbegin(); row != categories().rend(); ++row)
        bar.push_back(bar_button(*row, [key = row->key] { on_category_clicked(key); }));
    return bar;
}

// move is optional. A null pointer leaves pointer_moved unset, which is how 九块九按钮 gets only enter
// and leave.
ControlLayout hover_box(ControlLayout box, void (*enter)(int, int), void (*leave)(int, int),
                        void (*move)(int, int) = nullptr)
{
    box.events.pointer_entered = enter;
    box.events.pointer_left = leave;
    if (move)
        box.events.pointer_moved = move;
    return box;
}

ControlLayout page_button(const char* name, int left, const char* caption, std::function<void()> handler)
{
    // Every page button shares top 793 and the size 72 x 24 with page_label, which sits between
    // them.
    return on_click(control(ControlKind::button, name, left, 793, 72, 24, caption), std::move(handler));
}

} // namespace

platform::WindowLayout main_window_layout()
{
    platform::WindowLayout window = skinned_window(names::main_window, 1065, 842, on_main_window_created);
    window.visible = false;
    // Clicks on the tray icon that on_minimise_clicked sets arrive here.
    window.tray_event = on_tray_event;

    ControlLayout search_hint = with_font(control(ControlKind::label, names::search_hint, 638, 76, 177, 24,
                                                  Text("找不到想要的？试试搜一搜吧~") + Text(23, ' ')),
                                          small_font);
    ControlLayout deal_list = control(ControlKind::icon_list_box, names::deal_list, 7, 121, 1049, 660);
    // This is the normal cell size; apply_compact_layout changes it to 190 x 265 on narrow
    // screens.
    deal_list.cell_width = 255;
    deal_list.cell_height = 323;
    deal_list.events.card_clicked = on_card_clicked;
    ControlLayout skin =
        with_font(control(ControlKind::window_skin, names::window_skin, 0, 0, 1065, 842, Text(61, ' ') + "Quvanto"),
                  TextStyle{"华康海报体W12(P)", 20, 1});
    skin.picture = "skin_window.png";

    // These three controls go in before the category bar, and the rest follow it.
    // names::marker_bar starts at left 32767, far beyond the 1065-wide window, and stays there
    // until move_marker_bar places it under a clicked button.
    window.controls = {
        timer("时钟3", 1000, on_refresh_timer),
        picture_box(names::marker_bar, 32767, 107, 142, 5, "marker_bar.png"),
        picture_box("小绿条", 6000, 107, 142, 5, "marker_bar.png"),
    };
    const std::vector<ControlLayout> bar = category_bar();
    window.controls.insert(window.controls.end(), bar.begin(), bar.end());
    // The progress label here lies outside the 1065 x 842 window, at left 1100 and top 935. The
    // loading window reads its caption.
    window.controls.insert(
        window.controls.end(),
        {
            on_click(with_font(control(ControlKind::button, "按钮EX1", 835, 74, 56, 28, "搜索"), small_font),
                     on_search_clicked),
            on_left_press(search_hint, on_search_hint_pressed),
            on_left_press(with_font(control(ControlKind::edit_box, names::search_box, 633, 74, 190, 28), small_font),
                          on_search_box_pressed),
            timer(names::notice_timer, 0, [] { scroll_notice(names::main_window, names::notice_label); }),
            with_font(control(ControlKind::label, names::notice_label, 488, 43, 408, 16, "滚动数据"), small_font),
            picture_box("公告底图", -3, 39, 1123, 24, "notice_strip.png"),
            picture_box("图片框EX1", 0, 0, 37, 37, "icon.png"),
            picture_box("图片框EX2", -9, 64, 1087, 48, "category_strip.png"),
            deal_list,
            with_font(control(ControlKind::label, names::progress_label, 1100, 935, 144, 16, "数据正在加载中：0%"),
                      small_font),
            hover_box(picture_box("天猫按钮", 1259, 745, 168, 128, "promo_tmall.png"), on_tmall_button_enter,
                      on_tmall_button_leave, on_tmall_button_move),
            hover_box(picture_box("淘宝包邮按钮", 1121, 714, 168, 128, "promo_free_shipping.png"),
                      on_free_shipping_button_enter, on_free_shipping_button_leave, on_free_shipping_button_move),
            on_click(skinned(control(ControlKind::button, "关闭按钮", 1031, 9, 16, 16), "close.png"), on_close_clicked),
            on_click(skinned(control(ControlKind::button, "缩小按钮", 998, 9, 16, 16), "minimise.png"),
                     on_minimise_clicked),
            hover_box(picture_box("九块九按钮", 1142, 657, 168, 128, "promo_nine_nine.png"), on_nine_nine_button_enter,
                      on_nine_nine_button_leave),
            // 时钟1 would run the usage-count query, but nothing ever starts it: it stays unbound.
            control(ControlKind::timer, "时钟1", 0, 0, 0, 0),
            with_font(control(ControlKind::label, "使用次数", 590, 761, 168, 22), small_font),
            with_font(control(ControlKind::label, names::page_label, 414, 793, 72, 24), small_font),
            page_button("前一页按钮", 346, "上一页", previous_page),
            page_button("后一页按钮", 482, "下一页", next_page),
            skin,
        });
    return window;
}

} // namespace quvanto
