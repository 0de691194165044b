#include "catalogue/category_fills.h"

#include "catalogue/categories.h"
#include "catalogue/deal_fill.h"
#include "catalogue/marker_bar.h"
#include "catalogue/record_loading.h"
#include "net/start_native_thread.h"
#include "platform/threads.h"

namespace quvanto {

namespace {

void start_worker(WorkerFacility facility, std::function<void()> routine)
{
    if (facility == WorkerFacility::native_thread)
        start_native_thread(std::move(routine));
    else
        platform::run_thread(std::move(routine));
}

void on_category_clicked(CategoryKey key)
{
    const Category& row = category(key);
    move_marker_bar(row.button);
    if (row.reloads_on_click)
        start_worker(row.facility, reload_accessories_list_entry);
    else
        start_worker(row.facility, [key] { fill_category(key); });
}

} // namespace

void on_flash_sale_clicked()
{
    on_category_clicked(CategoryKey::flash_sale);
}

void on_womenswear_clicked()
{
    on_category_clicked(CategoryKey::womenswear);
}

void on_menswear_clicked()
{
    on_category_clicked(CategoryKey::menswear);
}

void on_phone_accessories_clicked()
{
    on_category_clicked(CategoryKey::phone_accessories);
}

void on_appliances_clicked()
{
    on_category_clicked(CategoryKey::appliances);
}

void on_food_clicked()
{
    on_category_clicked(CategoryKey::food);
}

void on_mother_baby_clicked()
{
    on_category_clicked(CategoryKey::mother_baby);
}

void on_shoes_bags_clicked()
{
    on_category_clicked(CategoryKey::shoes_bags);
}

void on_makeup_clicked()
{
    on_category_clicked(CategoryKey::makeup);
}

void on_accessories_clicked()
{
    on_category_clicked(CategoryKey::accessories);
}

void fill_category(CategoryKey key)
{
    auto state = program_state();
    auto deal_list = main_deal_list();
    if (!state || !deal_list)
        return;
    const auto generation = deal_list->delete_all();
    // Keep the list we count: a loader may put a new one in its place meanwhile.
    const RecordListPtr list = state->records(key).get();
    fill_category_list(*state, *list, *deal_list, generation);
}

void fill_category_list(ProgramState& state, const RecordList& list, platform::DealList& deal_list,
                        platform::DealList::Generation generation)
{
    const int last = static_cast<int>(list.size()) - 1;
    for (int card = 1; card <= last; ++card) {
        if (platform::worker_stop_requested())
            return;
        if (!write_deal_card(deal_list, generation, card, cut_deal_record(list[card - 1]), category_shop_prefix))
            return;
    }
    finish_deal_fill(state, deal_list, generation);
}

void reload_accessories_list()
{
    auto state = program_state();
    auto deal_list = main_deal_list();
    if (!state || !deal_list)
        return;
    const auto generation = deal_list->delete_all();
    // The fill works on its own download: a second click may store another list meanwhile.
    const RecordList list = load_record_file(category(CategoryKey::accessories).file_name);
    state->records(CategoryKey::accessories).replace(list);
    fill_category_list(*state, list, *deal_list, generation);
}

void reload_accessories_list_entry()
{
    reload_accessories_list();
}

} // namespace quvanto
