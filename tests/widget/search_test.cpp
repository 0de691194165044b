/*
 * Tests for the search button on the catalogue window. The fixture fills five category lists.
 * search() types a keyword, clears the page label, clicks "按钮EX1" and waits for the label to be
 * written again, then reads each result card's name. The expected results show that only
 * womenswear, menswear and accessories are searched, in that order, and that a record without a
 * name tag is never a result. Other tests cover card columns, a capped deal list and the hint
 * text.
 */
#include "tests/support/catalogue_test_window.h"

#include "catalogue/categories.h"
#include "catalogue/main_window_names.h"
#include "platform/runtime/runtime.h"
#include "platform/testing/testing.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace quvanto::testing {
namespace {

Text named(const Text& name)
{
    return "商品名字[" + name + "]商品链接[http://s/" + name + "~]";
}

class Search : public CatalogueWindowTest
{
protected:
    void SetUp() override
    {
        CatalogueWindowTest::SetUp();
        using enum CategoryKey;
        // The closing piece of each list has a name that every keyword below would find.
        state_->records(womenswear).replace({named("Red 毛衣"), "商品价格[5]", named("red hat"), named("Red end")});
        state_->records(menswear).replace({named("RED SHOES"), named("癩皮"), named("Red end")});
        state_->records(accessories).replace({named("redred"), named("Red end")});
        state_->records(flash_sale).replace({named("red flash"), named("Red end")});
        state_->records(makeup).replace({named("red makeup"), named("Red end")});
    }

    // The names of the result cards, in card order.
    std::vector<Text> search(const Text& keyword)
    {
        platform::control(names::main_window, names::search_box).set_caption(keyword);
        // Clearing the label first lets page_label_written signal the end of this search and not
        // match the previous label.
        platform::control(names::main_window, names::page_label).set_caption({});
        EXPECT_TRUE(platform::testing::click(names::main_window, "按钮EX1"));
        EXPECT_TRUE(wait_for([&] { return page_label_written(); }));
        std::vector<Text> found;
        for (const auto& card : all_card_texts())
            found.push_back(card[1]);
        return found;
    }
};

TEST_F(Search, KeywordsFindNamesAcrossTheSearchedLists)
{
    struct Case
    {
        const char* label;
        Text keyword;
        std::vector<Text> names;
    };
    const Case cases[] = {
        {"empty keyword: every named record, in search order",
         "",
         {"Red 毛衣", "red hat", "RED SHOES", "癩皮", "redred"}},
        {"capitals find small letters", "RED", {"Red 毛衣", "red hat", "RED SHOES", "redred"}},
        {"small letters find capitals", "shoes", {"RED SHOES"}},
        {"a trailing blank must be there", "red ", {"Red 毛衣", "red hat", "RED SHOES"}},
        {"no match at a trail byte", "]", {}},
        {"double-byte keyword", "毛衣", {"Red 毛衣"}},
        {"no match", "blue", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(search(c.keyword), c.names) << c.label;
        // With no result the label reads "0/0", otherwise every case fits on one page, "1/1".
        EXPECT_EQ(caption(names::page_label), c.names.empty() ? "0/0" : "1/1") << c.label;
    }
}

TEST_F(Search, ResultCardsAreNumberedOnAcrossListsWithCategoryTexts)
{
    search("red");
    const auto cards = all_card_texts();
    ASSERT_EQ(cards.size(), 4u);
    // Card 2 is the first menswear match. Its link column gains the prefix "点我进店铺哦", column 4
    // reads "无", and columns 0, 2, 5 and 6 stay empty.
    EXPECT_EQ(cards[2], (std::vector<Text>{"", "RED SHOES", "", "点我进店铺哦http://s/RED SHOES~", "无", "", ""}));
    EXPECT_EQ(state_->page_count, 1);
    EXPECT_EQ(state_->current_page, 1);
}

TEST_F(Search, StopsWhereTheDealListIsFullAndStillFinishes)
{
    // Five records match; the list is full after the first of the second list.
    platform::testing::cap_deal_list_cards(3);
    // With room for only 3 cards the search stops after RED SHOES, yet it still writes the label
    // and page count. Removing the cap shows the next search starts from an emptied list.
    EXPECT_EQ(search(""), (std::vector<Text>{"Red 毛衣", "red hat", "RED SHOES"}));
    EXPECT_EQ(caption(names::page_label), "1/1");
    EXPECT_EQ(state_->page_count, 1);
    platform::testing::cap_deal_list_cards(std::nullopt);
    EXPECT_EQ(search("").size(), 5u) << "the next search fills an emptied list again";
}

TEST_F(Search, PressOnTheBoxOrTheHintEmptiesTheHint)
{
    for (const char* control : {names::search_box, names::search_hint}) {
        platform::control(names::main_window, names::search_hint).set_caption("找不到想要的？试试搜一搜吧~");
        // A left press at (5,5) on either the box or the hint itself clears the hint text.
        ASSERT_TRUE(platform::testing::left_press(names::main_window, control, 5, 5));
        EXPECT_EQ(caption(names::search_hint), "") << control;
    }
}

} // namespace
} // namespace quvanto::testing
