#include "catalogue_test_window.h"

#include "catalogue/card_actions.h"
#include "catalogue/categories.h"
#include "catalogue/category_fills.h"
#include "catalogue/home_list.h"
#include "catalogue/main_window_names.h"
#include "catalogue/paging.h"
#include "catalogue/search.h"
#include "platform/control.h"
#include "platform/runtime.h"
#include "platform/testing.h"

#include <array>
#include <mutex>

namespace quvanto::testing {

namespace {

using platform::ControlKind;
using platform::ControlLayout;

ControlLayout control(const char* name, ControlKind kind, int left, int top, int width, int height)
{
    ControlLayout layout;
    layout.name = name;
    layout.kind = kind;
    layout.left = left;
    layout.top = top;
    layout.width = width;
    layout.height = height;
    return layout;
}

ControlLayout button(const char* name, int left, int width, std::function<void()> clicked)
{
    ControlLayout layout = control(name, ControlKind::super_button, left, 10, width, 30);
    layout.events.clicked = std::move(clicked);
    return layout;
}

// The category bar's handlers, in the table's row order.
const std::array<void (*)(), category_count> category_handlers = {
    on_flash_sale_clicked, on_womenswear_clicked,  on_menswear_clicked,    on_phone_accessories_clicked,
    on_appliances_clicked, on_food_clicked,        on_mother_baby_clicked, on_shoes_bags_clicked,
    on_makeup_clicked,     on_accessories_clicked,
};

std::mutex popups_mutex;
std::vector<PopupSeen> seen_popups;

} // namespace

platform::WindowLayout catalogue_test_window_layout()
{
    platform::WindowLayout window;
    window.name = names::main_window;
    window.width = 1100;
    window.height = 800;
    window.skinned = true;

    window.controls.push_back(control(names::window_skin, ControlKind::window_skin, 0, 0, 1100, 800));
    window.controls.push_back(button(names::home_button, 6, 93, show_home_page));
    int left = 100;
    for (const Category& row : categories()) {
        // Widths differ per button so that the marker bar shows which one it follows.
        const int width = 40 + static_cast<int>(row.key) * 3;
        window.controls.push_back(
            button(row.button, left, width, category_handlers[static_cast<std::size_t>(row.key)]));
        left += width + 2;
    }
    window.controls.push_back(control(names::marker_bar, ControlKind::picture_box, 6, 42, 93, 4));

    ControlLayout search_box = control(names::search_box, ControlKind::edit_box, 700, 50, 190, 28);
    search_box.events.left_pressed = on_search_box_pressed;
    window.controls.push_back(search_box);
    ControlLayout search_hint = control(names::search_hint, ControlKind::label, 705, 52, 177, 24);
    search_hint.caption = "找不到想要的？试试搜一搜吧~";
    search_hint.events.left_pressed = on_search_hint_pressed;
    window.controls.push_back(search_hint);
    window.controls.push_back(button("按钮EX1", 900, 56, on_search_clicked));

    ControlLayout deal_list = control(names::deal_list, ControlKind::icon_list_box, 7, 90, 1049, 660);
    deal_list.cell_width = 255;
    deal_list.cell_height = 323;
    deal_list.events.card_clicked = on_card_clicked;
    window.controls.push_back(deal_list);

    window.controls.push_back(button("前一页按钮", 346, 72, previous_page));
    window.controls.push_back(button("后一页按钮", 482, 72, next_page));
    window.controls.push_back(control(names::page_label, ControlKind::label, 420, 760, 60, 24));
    window.controls.push_back(control(names::notice_label, ControlKind::label, 300, 50, 300, 24));
    ControlLayout progress = control(names::progress_label, ControlKind::label, 2000, 2000, 200, 24);
    progress.caption = "标签EX1";
    window.controls.push_back(progress);
    window.controls.push_back(control(names::notice_timer, ControlKind::timer, 0, 0, 0, 0));
    return window;
}

void CatalogueWindowTest::SetUp()
{
    {
        std::lock_guard lock(popups_mutex);
        seen_popups.clear();
    }
    platform::testing::set_dialog_observer([](const platform::testing::DialogSeen& seen) {
        std::lock_guard lock(popups_mutex);
        seen_popups.push_back({seen.title, seen.text, seen.display_ms,
                               platform::control(names::main_window, names::page_label).caption()});
        return platform::testing::DialogResponse::close_now;
    });
    state_ = std::make_shared<ProgramState>();
    state_->picture_store.create();
    set_program_state(state_);
    ASSERT_TRUE(platform::load_window(catalogue_test_window_layout()));
}

void CatalogueWindowTest::TearDown()
{
    platform::destroy_window(names::coupon_prompt);
    platform::destroy_window(names::main_window);
    set_program_state(nullptr);
    platform::testing::set_dialog_observer({});
}

std::shared_ptr<platform::DealList> CatalogueWindowTest::deal_list() const
{
    return platform::deal_list(names::main_window, names::deal_list);
}

std::vector<std::vector<platform::Text>> CatalogueWindowTest::all_card_texts() const
{
    std::vector<std::vector<platform::Text>> cards;
    const auto list = deal_list();
    for (int card = 1; card <= list->card_count(); ++card)
        cards.push_back(list->card_texts(card));
    return cards;
}

platform::Text CatalogueWindowTest::caption(const char* control) const
{
    return platform::control(names::main_window, control).caption();
}

bool CatalogueWindowTest::wait_for(const std::function<bool()>& condition, int timeout_ms) const
{
    return platform::testing::wait_until(condition, timeout_ms);
}

std::vector<PopupSeen> CatalogueWindowTest::popups() const
{
    std::lock_guard lock(popups_mutex);
    return seen_popups;
}

} // namespace quvanto::testing
