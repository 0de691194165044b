#include "catalogue/search.h"

#include "catalogue/categories.h"
#include "catalogue/deal_fill.h"
#include "catalogue/main_window_names.h"
#include "catalogue/program_state.h"
#include "platform/runtime/runtime.h"
#include "platform/system/threads.h"
#include "platform/text/text_commands.h"

#include <string_view>

namespace quvanto {

namespace {

void clear_search_hint()
{
    platform::control(names::main_window, names::search_hint).set_caption({});
}

// Lays the matches of every searched list until the lists end or the walk is over.
void lay_matches(ProgramState& state, DealFill& fill)
{
    const platform::Control search_box = platform::control(names::main_window, names::search_box);
    for (const Category* row : categories_in_search_order()) {
        // Each list's walk keeps the list it counted, whatever a loader stores meanwhile.
        const RecordListPtr list = state.records(row->key).get();
        const bool walked = fill.walk(*list, [&](int, std::string_view record) {
            // The user may go on typing: the box is read again for every record.
            if (platform::find_text(cut_deal_name(record), search_box.caption(), 0, true) == -1)
                return true;
            return fill.lay(cut_deal_record(record), category_shop_prefix);
        });
        if (!walked)
            return;
    }
}

} // namespace

void on_search_clicked()
{
    const auto deal_list = main_deal_list();
    if (!deal_list)
        return;
    // Emptied in click order, so that the last click's search is the one that stays.
    const auto generation = deal_list->delete_all();
    platform::start_native_thread([generation] { search_deals(generation); });
}

void on_search_box_pressed()
{
    clear_search_hint();
}

void on_search_hint_pressed()
{
    clear_search_hint();
}

void search_deals(platform::DealList::Generation generation)
{
    auto state = program_state();
    auto deal_list = main_deal_list();
    if (!state || !deal_list)
        return;
    DealFill fill(*deal_list, generation);
    lay_matches(*state, fill);
    fill.finish(*state);
}

} // namespace quvanto
