#pragma once

#include "catalogue/record_list.h"

#include <cstddef>
#include <string_view>

namespace quvanto {

// The longest each shown field is kept, in bytes: far above any real one (a real name is a few dozen
// characters, a price or a validity a dozen), so that no host's file makes a card lay out more. The
// picture address and the links are kept whole.
namespace shown_field_limits {
inline constexpr std::size_t name = 1024;
inline constexpr std::size_t price = 256;
inline constexpr std::size_t description = 4096;
inline constexpr std::size_t validity = 256;
} // namespace shown_field_limits

// One deal: the seven tagged fields of a record. A field is the text after the first occurrence of
// its tag up to the next "]"; a missing tag or "]" gives the empty text. A shown field longer than its
// limit is cut to it on a character boundary.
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

// The name field alone, cut as the card shows it: the search matches what its cards show.
Text cut_deal_name(std::string_view record);

} // namespace quvanto
