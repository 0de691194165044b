/*
 * Builds the coupon prompt's layout: a fixed 376 by 75 window with two same-size buttons on one
 * row, wired to open_coupon_link and open_shop_link.
 */
#include "catalogue/coupon_prompt.h"

#include "catalogue/card_actions.h"

namespace quvanto {

platform::WindowLayout coupon_prompt_layout()
{
    platform::WindowLayout layout;
    layout.name = names::coupon_prompt;
    layout.left = 50;
    layout.top = 50;
    layout.width = 376;
    layout.height = 75;
    layout.title = "该产品需要领卷才能享受优惠哦";

    platform::ControlLayout coupon_button;
    coupon_button.name = "优惠券链接";
    coupon_button.kind = platform::ControlKind::plain_button;
    coupon_button.left = 192;
    coupon_button.top = 16;
    coupon_button.width = 144;
    coupon_button.height = 24;
    coupon_button.caption = "优惠券链接";
    coupon_button.events.clicked = open_coupon_link;

    // The shop button starts as a copy of the coupon button, keeping its kind, top and size, so it
    // only needs a new name, left, caption and handler; at left 24 it ends at 168, before the
    // coupon button starts at 192.
    platform::ControlLayout shop_button = coupon_button;
    shop_button.name = "店铺链接";
    shop_button.left = 24;
    shop_button.caption = "店铺链接";
    shop_button.events.clicked = open_shop_link;

    layout.controls = {coupon_button, shop_button};
    return layout;
}

} // namespace quvanto
