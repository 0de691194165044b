#pragma once

#include "catalogue/record_list.h"

#include <string_view>

namespace quvanto {

// One deal: the seven tagged fields of a record. A field is the text after the first occurrence of
// its tag up to the next "]"; a missing tag or "]" gives the empty text.
struct DealRecord
{
    Text picture_address;
    Text name;
    Text price;
    Text description;
    Text shop_link;
    Text validity;
    Text coupon_link;
};

DealRecord cut_deal_record(std::string_view record);

// The name field alone, as the search tests it.
Text cut_deal_name(std::string_view record);

} // namespace quvanto
