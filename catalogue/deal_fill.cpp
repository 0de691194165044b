#include "catalogue/deal_fill.h"

#include "catalogue/main_window_names.h"
#include "catalogue/page_state.h"
#include "catalogue/picture_loader.h"
#include "platform/runtime/runtime.h"

namespace quvanto {

std::shared_ptr<platform::DealList> main_deal_list()
{
    return platform::deal_list(names::main_window, names::deal_list);
}

bool write_deal_card(platform::DealList& list, platform::DealList::Generation generation, int card,
                     const DealRecord& deal, const Text& shop_prefix)
{
    if (list.append_card(generation) < 0)
        return false;
    const Text coupon_text = deal.coupon_link.empty() ? Text("无") : "哦" + deal.coupon_link;
    // Elements 4 and 5 carry the links for the card click; 4 alone is stored without a redraw.
    return list.set_text(generation, card, 1, deal.picture_address) && list.set_text(generation, card, 2, deal.name) &&
           list.set_text(generation, card, 3, deal.price) &&
           list.set_text(generation, card, 4, shop_prefix + deal.shop_link, true) &&
           list.set_text(generation, card, 5, coupon_text, false) &&
           list.set_text(generation, card, 6, deal.description) && list.set_text(generation, card, 7, deal.validity);
}

void finish_deal_fill(ProgramState& state, const platform::DealList& list, platform::DealList::Generation generation)
{
    if (list.generation() != generation)
        return;
    read_page_state(state, list);
    write_page_label(state);
    platform::refresh_window(platform::window_handle(names::main_window, names::window_skin));
    start_picture_loader();
}

} // namespace quvanto
