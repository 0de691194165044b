/*
 * Loads the home file and lays it out as the home page. load_home_data stores the file's text,
 * records, record count and update time in the program state, then runs show_home_page. On the
 * first load, that rebuilds the picture store and card template; it then empties the deal list and
 * passes the new generation to fill_home_list on a native thread. The fill lays each record
 * through DealFill, updates the progress label after every card, and finishes with the notice
 * line.
 */
#include "catalogue/home_list.h"

#include "catalogue/card_template.h"
#include "catalogue/categories.h"
#include "catalogue/deal_fill.h"
#include "catalogue/main_window_names.h"
#include "catalogue/program_state.h"
#include "catalogue/record_loading.h"
#include "net/shown_text.h"
#include "platform/runtime/runtime.h"
#include "platform/system/threads.h"
#include "platform/text/text_commands.h"

#include <cmath>
#include <string_view>

namespace quvanto {

int round_progress(double q)
{
    // For non-negative q, adding a half and flooring rounds to nearest: 99.6 gives 100, and 0.4
    // gives 0.
    return static_cast<int>(std::floor(q + 0.5 + 1e-12));
}

Text load_progress_text(int percent)
{
    return "数据正在加载中：" + platform::to_text(percent) + "%";
}

void load_home_data()
{
    auto state = program_state();
    if (!state)
        return;
    RecordList records = load_record_file(home_file_name);
    state->home_text.set(Text(records.text()));
    Text data_time = shown_text_between(records.text(), "更新[", "]", longest_data_time);
    // The last piece is not a record, so 301 pieces count 300 records, and an empty list gives -1.
    const int record_count = static_cast<int>(records.size()) - 1;
    // The list is moved only after both reads of text(), which views the list's own buffer.
    state->home_records.replace(std::move(records));
    state->record_count = record_count;
    state->data_time.set(std::move(data_time));
    platform::run_thread(show_home_page);
}

void show_home_page()
{
    auto state = program_state();
    if (!state)
        return;
    move_marker_bar(names::home_button);
    const auto deal_list = main_deal_list();
    if (!deal_list)
        return;
    if (state->first_load) {
        state->picture_store.destroy_pictures();
        state->picture_store.create();
        define_card_template(*deal_list, state->compact_layout);
    }
    // Emptied in click order, so that the last click's fill is the one that stays.
    const auto generation = deal_list->delete_all();
    platform::start_native_thread([generation] { fill_home_list(generation); });
}

void fill_home_list(platform::DealList::Generation generation)
{
    auto state = program_state();
    auto deal_list = main_deal_list();
    if (!state || !deal_list)
        return;
    const RecordListPtr list = state->home_records.get();
    // Records run from 1 to last, so the final card reports 100%, and record 29 of last 200
    // reports 15. With last 0 the walk hands no record, so the division never meets zero.
    const int last = static_cast<int>(list->size()) - 1;
    platform::Control progress = platform::control(names::main_window, names::progress_label);
    DealFill fill(*deal_list, generation);
    fill.walk(*list, [&](int record, std::string_view text) {
        if (!fill.lay(cut_deal_record(text), home_shop_prefix))
            return false;
        progress.set_caption(load_progress_text(round_progress(static_cast<double>(record) / last * 100)));
        return true;
    });
    // The template is in place whether or not this fill finishes: a later home show must not add it again.
    state->first_load = false;
    // These run before the skin redraw: the list redrawn, the notice timer set to 10, and the
    // update time shown.
    fill.finish(*state, [&state] {
        platform::refresh_window(platform::window_handle(names::main_window, names::deal_list));
        platform::control(names::main_window, names::notice_timer).set_timer_period(10);
        platform::control(names::main_window, names::notice_label)
            .set_caption("数据更新时间：" + state->data_time.get());
    });
}

} // namespace quvanto
