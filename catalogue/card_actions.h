#pragma once

namespace quvanto {

// A left-button press on card `card` of the deal list (GUI thread); `element` is the element under the
// pointer (0 for none) and changes nothing. A deal without coupon opens its shop link at once; a deal
// with a coupon keeps both texts and opens (or brings forward) the coupon prompt.
void on_card_clicked(int card, int element);

// The coupon prompt's buttons: open the links of the last coupon card pressed.
void open_shop_link();
void open_coupon_link();

} // namespace quvanto
