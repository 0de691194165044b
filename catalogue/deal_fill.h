#pragma once

#include "catalogue/deal_record.h"
#include "catalogue/program_state.h"
#include "platform/deal_list/deal_list.h"

#include <memory>

namespace quvanto {

// What element 4 holds before the shop link: the home list's cards and everybody else's.
inline constexpr char home_shop_prefix[] = "哦";
inline constexpr char category_shop_prefix[] = "点我进店铺哦";

// The main window's deal list, or null when the window is gone.
std::shared_ptr<platform::DealList> main_deal_list();

// Appends card `card` (the fill's own running number) and writes the deal's seven element texts.
// False when the list takes no more cards, because a newer fill has emptied it since `generation` or it
// is full: the caller stops, and finish_deal_fill still finishes a full list.
bool write_deal_card(platform::DealList& list, platform::DealList::Generation generation, int card,
                     const DealRecord& deal, const Text& shop_prefix);

// The steps after a category fill or a search: PageState and the page label from the deal list, the
// skin redrawn, the picture loader started. Skipped when a newer fill has taken the list over.
void finish_deal_fill(ProgramState& state, const platform::DealList& list, platform::DealList::Generation generation);

} // namespace quvanto
