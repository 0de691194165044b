#include "catalogue/deal_record.h"

#include "net/text_between.h"

namespace quvanto {

namespace {

Text field(std::string_view record, const char* tag)
{
    return text_between(record, tag, "]");
}

} // namespace

DealRecord cut_deal_record(std::string_view record)
{
    DealRecord deal;
    deal.picture_address = field(record, "商品图片[");
    deal.name = field(record, "商品名字[");
    deal.price = field(record, "商品价格[");
    deal.description = field(record, "商品说明[");
    deal.shop_link = field(record, "商品链接[");
    deal.validity = field(record, "商品有效期[");
    deal.coupon_link = field(record, "优惠券链接[");
    return deal;
}

Text cut_deal_name(std::string_view record)
{
    return field(record, "商品名字[");
}

} // namespace quvanto
