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

// One run of a picture loader: the fill it serves and its own number among the loaders.
struct LoaderRun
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

// Loads the pictures of the m cards after card k, moving k on. False once the run is over: the caller
// stops then.
bool load_pictures(const LoaderRun& run, int& k, int m)
{
    for (int j = 1; j <= m; ++j) {
        if (run.over())
            return false;
        ++k;
        const Text address = run.list.text(k, 1);
        if (address.empty())
            continue;
        const Bytes body = http_request(address, request_limits::picture);
        // Over during the download: the transfer was abandoned, and these cards are no longer ours.
        if (run.over())
            return false;
        // Waits for its turn to decode, and gives it up once the loader's run is over.
        const int index = run.state.picture_store.add_picture(body, [&run] { return run.over(); });
        run.list.set_picture_if_current(run.generation, k, address, run.state.picture_store.bitmap(index));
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
    const LoaderRun run{*state, *list, list->generation(), ++state->newest_picture_loader};
    // An older loader stops between cards, and its transfer in progress is abandoned.
    const platform::TransferAbandonScope abandon_when_over([&run] { return run.over(); });

    int k = list->current_page() * cards_per_page - cards_per_page;

    const int page = list->current_page();
    const int pages = list->page_count();
    if (page == pages) {
        // On the last page: the cards that page holds.
        const int m = cards_per_page - std::abs(list->card_count() - cards_per_page * pages);
        if (!load_pictures(run, k, m))
            return;
    }

    if (list->current_page() != list->page_count())
        load_pictures(run, k, cards_per_page);
}

} // namespace quvanto
