#include "catalogue/picture_loader.h"

#include "catalogue/deal_fill.h"
#include "catalogue/program_state.h"
#include "net/http_request.h"
#include "platform/deal_list/deal_list.h"
#include "platform/system/threads.h"

#include <cstdlib>
#include <memory>

namespace quvanto {

namespace {

constexpr int cards_per_page = platform::DealList::cards_per_page;

// Loads the pictures of the m cards after card k, moving k on. False once the list belongs to a newer fill
// or the program is ending: the caller stops then.
bool load_pictures(ProgramState& state, platform::DealList& list, platform::DealList::Generation generation, int& k,
                   int m)
{
    for (int j = 1; j <= m; ++j) {
        if (platform::worker_stop_requested() || list.generation() != generation)
            return false;
        ++k;
        const Text address = list.text(k, 1);
        if (address.empty())
            continue;
        const Bytes body = http_request(address);
        // A fill that started during the download has replaced these cards: keep nothing of this one.
        if (list.generation() != generation)
            return false;
        const int index = state.picture_store.add_picture(body);
        list.set_picture_if_current(generation, k, address, state.picture_store.bitmap(index));
    }
    return true;
}

} // namespace

void start_picture_loader()
{
    platform::run_thread(load_page_pictures);
}

void load_page_pictures()
{
    const std::shared_ptr<ProgramState> state = program_state();
    if (!state || platform::worker_stop_requested())
        return;
    const std::shared_ptr<platform::DealList> list = main_deal_list();
    if (!list)
        return;
    const platform::DealList::Generation generation = list->generation();

    int k = list->current_page() * cards_per_page - cards_per_page;

    const int page = list->current_page();
    const int pages = list->page_count();
    if (page == pages) {
        // On the last page: the cards that page holds.
        const int m = cards_per_page - std::abs(list->card_count() - cards_per_page * pages);
        if (!load_pictures(*state, *list, generation, k, m))
            return;
    }

    if (list->current_page() != list->page_count())
        load_pictures(*state, *list, generation, k, cards_per_page);
}

} // namespace quvanto
