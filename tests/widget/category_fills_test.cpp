/*
 * Tests the category buttons of the catalogue window against its record lists and data host. Each
 * click clears the page label, starts a fill, and the test waits for that fill to write the label
 * before it reads the cards. Categories that reload on click take their records from a data file
 * served by the test host. The other categories take theirs from the list stored in the program
 * state. In every case here, the last record of a list lays no card, so a list of n records shows
 * n-1 cards. The tests also cover paging, a capped deal list, a host that goes down, and reloads
 * that a newer click overtakes, which are told apart by generation and reload numbers.
 */
#include "tests/support/catalogue_test_window.h"

#include "catalogue/categories.h"
#include "catalogue/category_fills.h"
#include "catalogue/main_window_names.h"
#include "net/data_host.h"
#include "platform/runtime/runtime.h"
#include "platform/testing/testing.h"
#include "tests/support/hostile_http_server.h"

#include <gtest/gtest.h>

namespace quvanto::testing {
namespace {

using CardTexts = std::vector<Text>;

const Text full_record = "商品图片[]商品名字[毛衣]商品价格[9.9]商品说明[暖和]商品链接[http://s/1~]商品有效期[12-31]"
                         "优惠券链接[http://c/1~]";
// The card texts come in card order, not the record's field order. The card starts with an empty
// picture text, then the name and the price. The shop link comes fourth and the coupon link fifth,
// each behind a fixed prefix. The record's fourth and sixth fields come last.
const CardTexts full_card = {"", "毛衣", "9.9", "点我进店铺哦http://s/1~", "哦http://c/1~", "暖和", "12-31"};
// No shop link and no coupon link; a coupon link of one blank is a coupon all the same.
const Text bare_record = "商品名字[围巾]";
// A missing shop link still shows its prefix alone. A missing coupon link shows a fixed
// placeholder in place of the prefix.
const CardTexts bare_card = {"", "围巾", "", "点我进店铺哦", "无", "", ""};
const Text blank_coupon_record = "商品价格[1]优惠券链接[ ]";
// A blank coupon link keeps the coupon prefix followed by the blank, so a blank field is shown
// differently from a missing one.
const CardTexts blank_coupon_card = {"", "", "1", "点我进店铺哦", "哦 ", "", ""};

class CategoryFills : public CatalogueWindowTest
{
protected:
    // Clicks the button and waits until its fill has written the page label.
    void click_and_wait(const char* button)
    {
        // Cleared first so that a caption left over from an earlier fill cannot end the wait
        // before this click's fill has run.
        platform::control(names::main_window, names::page_label).set_caption({});
        ASSERT_TRUE(platform::testing::click(names::main_window, button));
        ASSERT_TRUE(wait_for([&] { return page_label_written(); })) << button;
    }

    // Only the left edge and width are kept, and top and height are zeroed, so comparing with
    // under() checks horizontal placement alone.
    platform::testing::Geometry marker_bar() const
    {
        const platform::Control bar = platform::control(names::main_window, names::marker_bar);
        return {bar.left(), 0, bar.width(), 0};
    }

    platform::testing::Geometry under(const char* button) const
    {
        const platform::Control clicked = platform::control(names::main_window, button);
        return {clicked.left(), 0, clicked.width(), 0};
    }
};

TEST_F(CategoryFills, EachCategoryLaysItsOwnList)
{
    for (const Category& row : categories()) {
        // Every list differs: the category's caption as the first card's price.
        const Text first = "商品名字[" + Text(row.caption) + "]商品价格[" + row.file_name + "]";
        // Five records and four expected cards: the closing record lays no card.
        const RecordList list = {first, full_record, bare_record, blank_coupon_record, "商品名字[closing]"};
        // Reloading categories read the records from the served file, joined by '|'. The others
        // use the list replaced directly in the state.
        if (row.reloads_on_click)
            host_.serve_data_file(row.file_name, first + "|" + full_record + "|" + bare_record + "|" +
                                                     blank_coupon_record + "|商品名字[closing]");
        else
            state_->records(row.key).replace(list);

        click_and_wait(row.button);
        // Here the caption lands in the name text and the file name in the price text. With no
        // links, the shop text is the bare prefix and the coupon text is the placeholder.
        const CardTexts first_card = {"", row.caption, row.file_name, "点我进店铺哦", "无", "", ""};
        EXPECT_EQ(all_card_texts(), (std::vector<CardTexts>{first_card, full_card, bare_card, blank_coupon_card}))
            << row.file_name;
        // Four cards fit on one page, so the page label reads 1/1.
        EXPECT_EQ(caption(names::page_label), "1/1") << row.file_name;
        EXPECT_EQ(marker_bar(), under(row.button)) << row.file_name;
        EXPECT_EQ(state_->page_count, 1) << row.file_name;
        EXPECT_EQ(state_->current_page, 1) << row.file_name;
    }
}

TEST_F(CategoryFills, EmptyOrOnePieceListGivesAnEmptyDealList)
{
    for (const RecordList& list : {RecordList{}, RecordList{full_record}}) {
        // The list is first filled with two cards, so the check below shows that the next fill
        // removes them rather than leaving them in place.
        state_->records(CategoryKey::menswear).replace({full_record, full_record, "end"});
        click_and_wait("男装_按钮");
        ASSERT_EQ(deal_list()->card_count(), 2);

        state_->records(CategoryKey::menswear).replace(list);
        click_and_wait("男装_按钮");
        // A one-record list gives no card, like an empty one, because its only record is the last.
        EXPECT_EQ(deal_list()->card_count(), 0) << list.size() << " pieces";
        EXPECT_EQ(caption(names::page_label), "0/0") << list.size() << " pieces";
    }
}

TEST_F(CategoryFills, TwentyCardsShowThreePages)
{
    // With 21 records, the closing one is dropped, leaving 20 cards. At eight cards a page, 20
    // cards need three pages (8 + 8 + 4), so the label reads 1/3.
    const RecordList list(std::vector<Text>(21, full_record));
    state_->records(CategoryKey::flash_sale).replace(list);
    click_and_wait("九块九_按钮");
    EXPECT_EQ(deal_list()->card_count(), 20);
    EXPECT_EQ(caption(names::page_label), "1/3");
}

TEST_F(CategoryFills, AFillStopsWhereTheDealListIsFullAndStillFinishes)
{
    // The deal list accepts only 12 cards. The fill must stop there and still write the label: 12
    // cards at eight a page gives 1/2.
    platform::testing::cap_deal_list_cards(12);
    state_->records(CategoryKey::flash_sale).replace(RecordList(std::vector<Text>(21, full_record)));
    click_and_wait("九块九_按钮");
    EXPECT_EQ(deal_list()->card_count(), 12);
    EXPECT_EQ(caption(names::page_label), "1/2");
    // The cap is lifted so that it does not carry into later tests.
    platform::testing::cap_deal_list_cards(std::nullopt);
}

TEST_F(CategoryFills, AccessoriesFetchedOnEveryClickEvenWithTheHostDown)
{
    // Three records give two cards, since "end" lays none.
    host_.serve_data_file("peishi.dat", full_record + "|" + bare_record + "|end");
    click_and_wait("配饰_按钮");
    EXPECT_EQ(all_card_texts(), (std::vector<CardTexts>{full_card, bare_card}));

    // With the host down, the click leaves no cards and an empty stored list instead of keeping
    // the earlier one.
    host_.go_down();
    click_and_wait("配饰_按钮");
    EXPECT_EQ(deal_list()->card_count(), 0);
    EXPECT_TRUE(state_->records(CategoryKey::accessories).get()->empty());

    host_.come_up();
    click_and_wait("配饰_按钮");
    EXPECT_EQ(all_card_texts(), (std::vector<CardTexts>{full_card, bare_card}));
    // The stored list keeps all three records, "end" included, though only two cards are shown.
    EXPECT_EQ(state_->records(CategoryKey::accessories).get()->size(), 3u);
    // Two hits: the click made while the host was down never reached the server.
    EXPECT_EQ(host_.server().hits("/peishi.dat"), 2);
}

TEST_F(CategoryFills, ANewerAccessoriesClickAbandonsTheOlderReload)
{
    // The first click's download drips for ever from a host of its own; the file arrives whole from the
    // data host for the second click.
    HostileHttpServer dripping(HostileHttpServer::Behaviour::drips);
    // The first click's reload is pointed at the dripping server, so its download never completes.
    set_data_host_url(dripping.url("/"));
    ASSERT_TRUE(platform::testing::click(names::main_window, "配饰_按钮"));
    // This waits until the first download is actually connected, so the second click surely comes
    // during it.
    ASSERT_TRUE(wait_for([&] { return dripping.open_connections() == 1; }));
    host_.come_up();
    host_.serve_data_file("peishi.dat", full_record + "|" + bare_record + "|end");

    click_and_wait("配饰_按钮");
    // Once the newer click has taken over, the older reload must drop its connection within 3000
    // ms.
    EXPECT_TRUE(wait_for([&] { return dripping.open_connections() == 0; }, 3000)) << "the older reload still downloads";
    // One connection only: the second click's reload did not go to the dripping server.
    EXPECT_EQ(dripping.connections(), 1);
    EXPECT_EQ(all_card_texts(), (std::vector<CardTexts>{full_card, bare_card}));
    EXPECT_EQ(state_->records(CategoryKey::accessories).get()->size(), 3u);
}

TEST_F(CategoryFills, AReloadOvertakenByANewerClickStoresNothingEvenWhenItsFileArrives)
{
    host_.serve_data_file("peishi.dat", full_record + "|" + bare_record + "|end");
    // The stored list is set to known contents so the test can see whether an overtaken reload
    // overwrites it.
    state_->records(CategoryKey::accessories).replace({"old", "end"});
    // Calling delete_all() yields the generation under which the reload may lay cards.
    const auto generation = deal_list()->delete_all();
    // Run here to its end: whether the newer click came before or during the download, this one stops.
    state_->newest_reload = 2;
    // Reload number 1 is below newest_reload, which is 2, so this reload keeps the old list and
    // lays no card.
    reload_accessories_list(generation, 1);
    EXPECT_EQ(*state_->records(CategoryKey::accessories).get(), (RecordList{"old", "end"}));
    EXPECT_EQ(deal_list()->card_count(), 0);

    // Reload number 2 equals newest_reload, so this reload stores the three records and lays two
    // cards.
    reload_accessories_list(generation, 2);
    EXPECT_EQ(state_->records(CategoryKey::accessories).get()->size(), 3u) << "the newest reload stores its file";
    EXPECT_EQ(all_card_texts(), (std::vector<CardTexts>{full_card, bare_card}));
}

} // namespace
} // namespace quvanto::testing
