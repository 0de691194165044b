#include "catalogue/paging.h"

#include "catalogue/deal_fill.h"
#include "catalogue/main_window_names.h"
#include "catalogue/page_state.h"
#include "catalogue/picture_loader.h"
#include "catalogue/program_state.h"
#include "platform/kit/dialogs.h"
#include "platform/runtime/runtime.h"

namespace quvanto {

namespace {

constexpr int end_popup_ms = 2000;

void clear_page_label()
{
    platform::control(names::main_window, names::page_label).set_caption({});
}

// The steps every page button takes around its own decision: the label emptied and the page count read
// first; the current page, the label and the picture loader after.
template <typename Decide> void turn_page(Decide decide)
{
    auto state = program_state();
    auto deal_list = main_deal_list();
    if (!state || !deal_list)
        return;
    clear_page_label();
    state->page_count = deal_list->page_count();
    decide(*state, *deal_list);
    state->current_page = deal_list->current_page();
    write_page_label(*state);
    start_picture_loader();
}

} // namespace

void previous_page()
{
    turn_page([](ProgramState& state, platform::DealList& deal_list) {
        if (state.current_page > 1)
            deal_list.set_page(state.current_page - 1);
        else
            platform::popup("信息 :", "已经是第一页了哦", end_popup_ms);
    });
}

void next_page()
{
    turn_page([](ProgramState& state, platform::DealList& deal_list) {
        state.current_page = deal_list.current_page();
        if (state.current_page < state.page_count)
            deal_list.set_page(state.current_page + 1);
        else
            platform::popup("信息 :", "已经是最后一页了哦", end_popup_ms);
    });
}

} // namespace quvanto
