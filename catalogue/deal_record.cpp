/*
 * Cuts one record's text into the seven DealRecord fields by tag. Links and the picture address
 * are kept whole. The shown fields go through shown_text_between with their byte limits.
 */
#include "catalogue/deal_record.h"

#include "net/shown_text.h"
#include "net/text_between.h"

namespace quvanto {

namespace {

// Both helpers end a field at the first "]" after its tag, so a field's text cannot itself hold
// "]".
Text whole_field(std::string_view record, const char* tag)
{
    return text_between(record, tag, "]");
}

Text shown_field(std::string_view record, const char* tag, std::size_t max_bytes)
{
    return shown_text_between(record, tag, "]", max_bytes);
}

} // namespace

DealRecord cut_deal_record(std::string_view record)
{
    DealRecord deal;
    deal.picture_address = whole_field(record, "商品图片[");
    deal.name = cut_deal_name(record);
    deal.price = shown_field(record, "商品价格[", shown_field_limits::price);
    deal.description = shown_field(record, "商品说明[", shown_field_limits::description);
    deal.shop_link = whole_field(record, "商品链接[");
    deal.validity = shown_field(record, "商品有效期[", shown_field_limits::validity);
    deal.coupon_link = whole_field(record, "优惠券链接[");
    return deal;
}

// This is shared with cut_deal_record, so the name a search matches uses the card's tag and limit.
Text cut_deal_name(std::string_view record)
{
    return shown_field(record, "商品名字[", shown_field_limits::name);
}

} // namespace quvanto
