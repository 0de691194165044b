/*
 * Widget tests for pressing a deal card in the catalogue's list on the main window. A card whose
 * coupon text is exactly "无" opens its shop link through the stub opener at once. Any other coupon
 * text opens a single coupon prompt, whose two buttons open the shop and coupon links of the last
 * coupon card pressed. The fixture lays out cards, presses them by cell position, clicks the
 * prompt's buttons and reads back the links the opener recorded.
 */
#include "tests/support/catalogue_test_window.h"
#include "tests/support/stub_opener.h"

#include "catalogue/coupon_prompt.h"
#include "catalogue/main_window_names.h"
#include "platform/runtime/runtime.h"
#include "platform/testing/testing.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quvanto::testing {
namespace {

using ::testing::UnorderedElementsAre;

struct TestCard
{
    Text shop_text;
    Text coupon_text;
};

class CardClick : public CatalogueWindowTest
{
protected:
    // delete_all returns a generation that every append_card and set_text call must carry. Column
    // 4 holds the shop text and column 5 the coupon text. In these cases the link expected is what
    // lies between "哦" and "~".
    void lay_out(const std::vector<TestCard>& cards)
    {
        const auto list = deal_list();
        const auto generation = list->delete_all();
        for (const TestCard& card : cards) {
            const int number = list->append_card(generation);
            list->set_text(generation, number, 4, card.shop_text);
            list->set_text(generation, number, 5, card.coupon_text);
        }
    }

    // A press in the middle of the card's cell on page 1 (normal cells, 5 pixels apart).
    void press_card(int card)
    {
        // Card 6 gives column 1 and row 1, so the press lands at 1 × 260 + 120 = 380 and 1 × 328 +
        // 150 = 478.
        const int column = (card - 1) % 4;
        const int row = (card - 1) / 4;
        ASSERT_TRUE(
            platform::testing::left_press(names::main_window, names::deal_list, column * 260 + 120, row * 328 + 150));
        // Runs queued events for a while so the press's handlers have acted before the test goes
        // on.
        platform::testing::run_events_for(10);
    }

    void click_prompt(const char* button)
    {
        ASSERT_TRUE(platform::testing::click(names::coupon_prompt, button));
        platform::testing::run_events_for(10);
    }

    // The prompt is open exactly when its window exists.
    static bool prompt_open() { return platform::window_exists(names::coupon_prompt); }

    // Records each link opened, in the order its process reports it.
    StubOpener opener_;
};

TEST_F(CardClick, DealWithoutCouponOpensItsShopLinkAtOnce)
{
    lay_out({{"点我进店铺哦http://s/1~ more", "无"}, {"哦http://s/home~", "无"}});
    press_card(1);
    press_card(2);
    // Each link starts its own opener process: the order they record in is not fixed.
    EXPECT_THAT(opener_.wait_for_links(2), UnorderedElementsAre("http://s/1", "http://s/home"));
    EXPECT_FALSE(prompt_open());
    // clicked_card holds the last card pressed, here 2.
    EXPECT_EQ(state_->clicked_card, 2);
}

TEST_F(CardClick, CouponDealsShareOnePromptThatFollowsTheLastCouponCard)
{
    lay_out({{"点我进店铺哦http://s/1~", "哦http://c/1~"},
             {"点我进店铺哦http://s/2~", "哦http://c/2~"},
             {"点我进店铺哦http://s/3~", "无"}});
    press_card(1);
    ASSERT_TRUE(prompt_open());
    EXPECT_EQ(platform::testing::window_title(names::coupon_prompt), "该产品需要领卷才能享受优惠哦");
    click_prompt("店铺链接");
    click_prompt("优惠券链接");
    EXPECT_THAT(opener_.wait_for_links(2), UnorderedElementsAre("http://s/1", "http://c/1"));
    // Clicking a button opens its link and leaves the prompt open.
    EXPECT_TRUE(prompt_open());

    const int windows = platform::testing::program_window_count();
    // Pressing a second coupon card reuses the open prompt, so the number of program windows stays
    // the same, and its links move to card 2.
    press_card(2);
    EXPECT_EQ(platform::testing::program_window_count(), windows);
    press_card(3); // no coupon: opens its shop link, the prompt keeps card 2's links
    click_prompt("优惠券链接");
    EXPECT_THAT(opener_.wait_for_links(4),
                UnorderedElementsAre("http://s/1", "http://c/1", "http://s/3", "http://c/2"));

    platform::destroy_window(names::coupon_prompt);
    // Once the prompt is destroyed, the next coupon card opens a new one.
    press_card(1);
    EXPECT_TRUE(prompt_open());
}

TEST_F(CardClick, OnlyExactlyWuMeansNoCoupon)
{
    struct Case
    {
        const char* label;
        Text coupon_text;
        bool prompt;
    };
    // Only the exact text "无" counts as no coupon; longer text and empty text both open the
    // prompt.
    const Case cases[] = {
        {"无 exactly", "无", false},
        {"无 and more", "无优惠", true},
        {"empty coupon text", "", true},
    };
    for (const Case& c : cases) {
        // Each case starts with the prompt closed, so a prompt left by the case before cannot pass
        // for this one.
        platform::destroy_window(names::coupon_prompt);
        lay_out({{"点我进店铺哦http://s/1~", c.coupon_text}});
        press_card(1);
        EXPECT_EQ(prompt_open(), c.prompt) << c.label;
    }
}

} // namespace
} // namespace quvanto::testing
