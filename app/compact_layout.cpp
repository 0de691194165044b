#include "app/compact_layout.h"

#include "catalogue/main_window_names.h"
#include "platform/deal_list/deal_list.h"
#include "platform/gui/text_style.h"
#include "platform/runtime/control.h"

namespace quvanto {

namespace {

struct Place
{
    const char* control;
    int left;
    int width;
};

// The category bar, left to right as the compact layout sets it: left edge, then width.
constexpr Place category_buttons[] = {
    {"首页_按钮", 6, 82},       {"九块九_按钮", 88, 57}, {"女装_按钮", 146, 46}, {"男装_按钮", 191, 42},
    {"手机配件_按钮", 233, 65}, {"家电_按钮", 298, 46},  {"吃货_按钮", 344, 44}, {"母婴_按钮", 388, 39},
    {"鞋包_按钮", 427, 43},     {"美妆_按钮", 470, 44},  {"配饰_按钮", 514, 41},
};

constexpr Place search_controls[] = {
    {names::search_box, 564, 197},
    {names::search_hint, 574, 178},
    {"按钮EX1", 763, 46},
};

struct Left
{
    const char* control;
    int left;
};

constexpr Left page_controls[] = {
    {"前一页按钮", 279},
    {names::page_label, 347},
    {"后一页按钮", 415},
};
constexpr int page_controls_top = 663;

platform::Control main_control(const char* name)
{
    return platform::control(names::main_window, name);
}

} // namespace

void apply_compact_layout()
{
    const platform::TextStyle category_font = platform::make_text_style("12", 12, 3, 255, 3);

    platform::Control window = platform::control(names::main_window);
    window.set_width(826);
    window.set_height(708);

    main_control("缩小按钮").set_left(762);
    main_control("关闭按钮").set_left(796);

    for (const Place& place : category_buttons) {
        platform::Control button = main_control(place.control);
        button.set_left(place.left);
        button.set_width(place.width);
        button.set_font(category_font);
    }

    for (const Place& place : search_controls) {
        platform::Control control = main_control(place.control);
        control.set_left(place.left);
        control.set_width(place.width);
    }

    platform::Control list = main_control(names::deal_list);
    list.set_left(19);
    list.set_width(785);
    list.set_height(545);
    if (const auto deal_list = platform::deal_list(names::main_window, names::deal_list))
        deal_list->set_cell_size(190, 265);

    for (const Left& place : page_controls) {
        platform::Control control = main_control(place.control);
        control.set_left(place.left);
        control.set_top(page_controls_top);
    }

    list.set_top(114);
}

} // namespace quvanto
