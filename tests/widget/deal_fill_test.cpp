#include "tests/support/catalogue_test_window.h"

#include "catalogue/deal_fill.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace quvanto::testing {
namespace {

using DealFillTest = CatalogueWindowTest;

// A search for a word no name holds lays no card, so no refused card write tells it that a newer click
// has taken the deal list: the walk must look for itself, and soon.
TEST_F(DealFillTest, AWalkThatLaysNoCardStopsSoonAfterANewerClick)
{
    // As many records as a data file may hold, none of them matching.
    const RecordList records(std::vector<Text>(500'000, "商品名字[a]"));
    const int walkable = static_cast<int>(records.size()) - 1;
    struct Case
    {
        const char* label;
        int newer_click_after; // records walked before the newer click; -1: none comes
        bool walks_on;
    };
    const Case cases[] = {
        {"no newer click: every record is walked", -1, true},
        {"a newer click before the walk", 0, false},
        {"a newer click in the middle of the list", 100'000, false},
    };
    for (const Case& c : cases) {
        DealFill fill(*deal_list(), deal_list()->delete_all());
        if (c.newer_click_after == 0)
            deal_list()->delete_all();
        int walked = 0;
        const bool walked_on = fill.walk(records, [&](int record, std::string_view) {
            EXPECT_EQ(record, walked + 1) << c.label;
            if (++walked == c.newer_click_after)
                deal_list()->delete_all();
            return true;
        });
        EXPECT_EQ(walked_on, c.walks_on) << c.label;
        if (c.newer_click_after < 0)
            EXPECT_EQ(walked, walkable) << c.label;
        else
            EXPECT_LE(walked, c.newer_click_after + DealFill::records_between_checks) << c.label;
    }
}

TEST_F(DealFillTest, ShortListsAreCountedTogetherTowardsTheNextLook)
{
    // Forty lists each shorter than the stretch between two looks, as a search walks one list after
    // another; the newer click comes at the end of the first.
    const RecordList short_list(std::vector<Text>(1'001, "商品名字[a]"));
    DealFill fill(*deal_list(), deal_list()->delete_all());
    int walked = 0;
    for (int list = 1; list <= 40; ++list) {
        const bool walked_on = fill.walk(short_list, [&](int, std::string_view) {
            if (++walked == 1'000)
                deal_list()->delete_all();
            return true;
        });
        if (!walked_on)
            break;
    }
    EXPECT_LE(walked, 1'000 + DealFill::records_between_checks);
}

} // namespace
} // namespace quvanto::testing
