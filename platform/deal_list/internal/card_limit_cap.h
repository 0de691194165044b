#pragma once

// Internal to platform, Qt-free: the seam through which tests reach a deal list's card limit with a few
// cards (platform/testing re-exports it).
#include <optional>

namespace platform::detail {

// Lowers the card limit of every deal list to `cap` (at most DealList::card_limit); nullopt gives them the
// real limit again. Cards already in a list stay. Any thread.
void cap_deal_list_cards(std::optional<int> cap);

} // namespace platform::detail
