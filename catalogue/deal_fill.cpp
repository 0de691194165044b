/*
 * Lays deal cards into the main window's deal list from a worker. walk hands records to a visitor
 * that calls lay once per deal, and finish then records the paging, redraws and starts the picture
 * loader. Each DealFill keeps the generation its list was emptied at, and a differing current
 * generation means a newer fill owns the list.
 */
#include "catalogue/deal_fill.h"

#include "catalogue/main_window_names.h"
#include "catalogue/page_state.h"
#include "catalogue/picture_loader.h"
#include "platform/runtime/runtime.h"
#include "platform/system/threads.h"

namespace quvanto {

std::shared_ptr<platform::DealList> main_deal_list()
{
    return platform::deal_list(names::main_window, names::deal_list);
}

DealFill::DealFill(platform::DealList& deal_list, platform::DealList::Generation generation)
    : deal_list_(deal_list), generation_(generation)
{
}

bool DealFill::walk(const RecordList& records, const std::function<bool(int record, std::string_view text)>& visit)
{
    // Record r is piece r - 1, so a list of 5 pieces hands pieces 0 to 3 as records 1 to 4 and
    // leaves out the last piece; an empty list gives last -1 and no pass.
    const int last = static_cast<int>(records.size()) - 1;
    for (int record = 1; record <= last; ++record) {
        // The counter is post-incremented from 0, so the generation is looked at on a fill's first
        // record and then on every 4096th, counted across all its lists.
        if (platform::worker_stop_requested())
            return false;
        // A card write tells a walk it is overtaken, but a walk may lay no card for a long time.
        if (records_walked_++ % records_between_checks == 0 && overtaken())
            return false;
        if (!visit(record, records[static_cast<std::size_t>(record - 1)]))
            return false;
    }
    return true;
}

bool DealFill::lay(const DealRecord& deal, const Text& shop_prefix)
{
    // A negative index means the list took no card, so cards_laid_ stays unchanged.
    if (deal_list_.append_card(generation_) < 0)
        return false;
    // The && chain stops at the first failed write and reports false.
    const int card = ++cards_laid_;
    const Text coupon_text = deal.coupon_link.empty() ? Text("无") : "哦" + deal.coupon_link;
    // Elements 4 and 5 carry the links for the card click; 4 alone is stored without a redraw.
    return deal_list_.set_text(generation_, card, 1, deal.picture_address) &&
           deal_list_.set_text(generation_, card, 2, deal.name) &&
           deal_list_.set_text(generation_, card, 3, deal.price) &&
           deal_list_.set_text(generation_, card, 4, shop_prefix + deal.shop_link, true) &&
           deal_list_.set_text(generation_, card, 5, coupon_text, false) &&
           deal_list_.set_text(generation_, card, 6, deal.description) &&
           deal_list_.set_text(generation_, card, 7, deal.validity);
}

void DealFill::finish(ProgramState& state, const std::function<void()>& before_redraw) const
{
    // Checked before any step, so an overtaken fill leaves the newer fill's page label, redraw and
    // pictures alone.
    if (platform::worker_stop_requested() || overtaken())
        return;
    read_page_state(state, deal_list_);
    write_page_label(state);
    if (before_redraw)
        before_redraw();
    platform::refresh_window(platform::window_handle(names::main_window, names::window_skin));
    start_picture_loader();
}

bool DealFill::overtaken() const
{
    return deal_list_.generation() != generation_;
}

} // namespace quvanto
