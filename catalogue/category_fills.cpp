#include "catalogue/category_fills.h"

#include "catalogue/categories.h"
#include "catalogue/deal_fill.h"
#include "catalogue/record_loading.h"
#include "platform/http/http_client.h"
#include "platform/system/threads.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace quvanto {

namespace {

void start_worker(WorkerFacility facility, std::function<void()> routine)
{
    if (facility == WorkerFacility::native_thread)
        platform::start_native_thread(std::move(routine));
    else
        platform::run_thread(std::move(routine));
}

} // namespace

void on_category_clicked(CategoryKey key)
{
    const Category& row = category(key);
    move_marker_bar(row.button);
    const auto deal_list = main_deal_list();
    if (!deal_list)
        return;
    // Emptied here, in click order: the fill of the last click is the one that stays, whatever order
    // the workers start in.
    const auto generation = deal_list->delete_all();
    if (row.reloads_on_click) {
        const auto state = program_state();
        if (!state)
            return;
        // Numbered in click order too: the newest click's reload is the one that goes on.
        const std::uint64_t reload = ++state->newest_reload;
        start_worker(row.facility, [generation, reload] { reload_accessories_list(generation, reload); });
    } else
        start_worker(row.facility, [key, generation] { fill_category(key, generation); });
}

void fill_category(CategoryKey key, platform::DealList::Generation generation)
{
    auto state = program_state();
    auto deal_list = main_deal_list();
    if (!state || !deal_list)
        return;
    // Keep the list we count: a loader may put a new one in its place meanwhile.
    const RecordListPtr list = state->records(key).get();
    fill_category_list(*state, *list, *deal_list, generation);
}

void fill_category_list(ProgramState& state, const RecordList& list, platform::DealList& deal_list,
                        platform::DealList::Generation generation)
{
    DealFill fill(deal_list, generation);
    fill.walk(list, [&fill](int, std::string_view record) {
        return fill.lay(cut_deal_record(record), category_shop_prefix);
    });
    // A full list finishes as a whole one does.
    fill.finish(state);
}

void reload_accessories_list(platform::DealList::Generation generation, std::uint64_t reload)
{
    auto state = program_state();
    auto deal_list = main_deal_list();
    if (!state || !deal_list)
        return;
    const auto superseded = [&state, reload] { return state->newest_reload.load() != reload; };
    // A newer click's reload takes over: this one gives up its download and stores nothing.
    const platform::TransferAbandonScope abandon_when_superseded(superseded);
    auto list = std::make_shared<const RecordList>(load_record_file(category(CategoryKey::accessories).file_name));
    if (superseded())
        return;
    state->records(CategoryKey::accessories).replace(list);
    fill_category_list(*state, *list, *deal_list, generation);
}

} // namespace quvanto
