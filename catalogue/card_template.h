#pragma once

#include "platform/deal_list/deal_list.h"

namespace quvanto {

// Adds the seven elements of a card cell to the deal list's template, in the normal or the compact
// layout: the picture, name, price, shop and coupon holders, description and validity.
void define_card_template(platform::DealList& deal_list, bool compact);

} // namespace quvanto
