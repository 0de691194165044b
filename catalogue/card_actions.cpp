#include "catalogue/card_actions.h"

#include "catalogue/coupon_prompt.h"
#include "catalogue/deal_fill.h"
#include "catalogue/program_state.h"
#include "net/open_url.h"
#include "net/text_between.h"
#include "platform/runtime/runtime.h"

namespace quvanto {

namespace {

// Every fill puts a "哦" before the link, and every link ends with "~". A view into `card_text`: a host's
// long link is not copied again on its way to the opener.
std::string_view card_link(const Text& card_text)
{
    return text_between_view(card_text, "哦", "~");
}

constexpr int shop_element = 4;
constexpr int coupon_element = 5;

} // namespace

void on_card_clicked(int card, int element)
{
    auto state = program_state();
    auto deal_list = main_deal_list();
    if (!state || !deal_list)
        return;
    state->clicked_card = card;
    state->clicked_element = element;
    // One read of the whole card, so a refill running meanwhile cannot mix two deals' texts.
    const std::vector<Text> texts = deal_list->card_texts(card);
    const Text& shop_text = texts[shop_element - 1];
    const Text& coupon_text = texts[coupon_element - 1];
    if (coupon_text == "无") {
        open_url(card_link(shop_text));
        return;
    }
    state->clicked_shop_text.set(shop_text);
    state->clicked_coupon_text.set(coupon_text);
    platform::load_window(coupon_prompt_layout());
}

void open_shop_link()
{
    if (auto state = program_state())
        open_url(card_link(state->clicked_shop_text.get()));
}

void open_coupon_link()
{
    if (auto state = program_state())
        open_url(card_link(state->clicked_coupon_text.get()));
}

} // namespace quvanto
