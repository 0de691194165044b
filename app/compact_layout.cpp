/*
 * Moves and resizes the main window's existing controls in place for the compact layout. The bar
 * buttons take their compact places from the same rows the normal layout is built from, and the
 * search and page controls take theirs from the fixed tables below. The deal list is resized, and
 * its cells shrink only when the control can be reached as a deal list. The list's new top is set
 * last.
 */
#include "app/compact_layout.h"

#include "catalogue/categories.h"
#include "catalogue/main_window_names.h"
#include "platform/deal_list/deal_list.h"
#include "platform/gui/text_style.h"
#include "platform/runtime/runtime.h"

namespace quvanto {

namespace {

// A new left edge and width for a control; its top and height stay as the normal layout set them.
struct Place
{
    const char* control;
    int left;
    int width;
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

// Only the left edges differ; all three controls share the top page_controls_top.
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

    // The bar left to right: the home button, then the categories. Left edge, width, then font.
    const auto compact_bar_button = [&category_font](const BarButton& bar_button) {
        platform::Control button = main_control(bar_button.button);
        button.set_left(bar_button.compact.left);
        button.set_width(bar_button.compact.width);
        button.set_font(category_font);
    };
    compact_bar_button(home_bar_button);
    for (const Category& row : categories())
        compact_bar_button(row);

    for (const Place& place : search_controls) {
        platform::Control control = main_control(place.control);
        control.set_left(place.left);
        control.set_width(place.width);
    }

    platform::Control list = main_control(names::deal_list);
    list.set_left(19);
    list.set_width(785);
    list.set_height(545);
    // Cells go from the normal 255 x 323 to 190 x 265. If no deal list is found under the name,
    // only the control's frame changes.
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
