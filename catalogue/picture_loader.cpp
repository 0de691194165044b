#include "catalogue/picture_loader.h"

#include "catalogue/deal_fill.h"
#include "catalogue/program_state.h"
#include "net/http_request.h"
#include "net/request_limits.h"
#include "platform/deal_list/deal_list.h"
#include "platform/http/http_client.h"
#include "platform/system/threads.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace quvanto {

namespace {

constexpr int cards_per_page = platform::DealList::cards_per_page;

// One loader's hold on the deal list: the fill it serves and its own number among the loaders.
struct LoaderTurn
{
    ProgramState& state;
    platform::DealList& list;
    platform::DealList::Generation generation;
    std::uint64_t number;

    // A newer fill has replaced the cards, a newer loader has started, or the program is ending.
    bool over() const
    {
        return platform::worker_stop_requested() || list.generation() != generation ||
               state.newest_picture_loader.load() != number;
    }
};

// Loads the pictures of the m cards after card k, moving k on. False once the turn is over: the caller
// stops then.
bool load_pictures(const LoaderTurn& turn, int& k, int m)
{
    for (int j = 1; j <= m; ++j) {
        if (turn.over())
            return false;
        ++k;
        const Text address = turn.list.text(k, 1);
        if (address.empty())
            continue;
        const Bytes body = http_request(address, request_limits::picture);
        // Over during the download: the transfer was abandoned, and these cards are no longer ours.
        if (turn.over())
            return false;
        // Waits for its turn to decode, and gives it up once the loader's turn is over.
        const int index = turn.state.picture_store.add_picture(body, [&turn] { return turn.over(); });
        turn.list.set_picture_if_current(turn.generation, k, address, turn.state.picture_store.bitmap(index));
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
    const LoaderTurn turn{*state, *list, list->generation(), ++state->newest_picture_loader};
    // An older loader stops between cards, and its transfer in progress is abandoned.
    const platform::TransferAbandonScope abandon_when_over([&turn] { return turn.over(); });

    int k = list->current_page() * cards_per_page - cards_per_page;

    const int page = list->current_page();
    const int pages = list->page_count();
    if (page == pages) {
        // On the last page: the cards that page holds.
        const int m = cards_per_page - std::abs(list->card_count() - cards_per_page * pages);
        if (!load_pictures(turn, k, m))
            return;
    }

    if (list->current_page() != list->page_count())
        load_pictures(turn, k, cards_per_page);
}

} // namespace quvanto
