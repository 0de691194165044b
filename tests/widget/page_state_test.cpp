// Page state copies and the page label's four-step write.
#include "catalogue/page_state.h"

#include "catalogue/main_window_names.h"
#include "tests/support/catalogue_test_window.h"

#include <gtest/gtest.h>

namespace quvanto {
namespace {

using PageStateTest = testing::CatalogueWindowTest;

TEST_F(PageStateTest, ReadsTheListAndWritesCurrentSlashCount)
{
    const auto list = deal_list();
    list->delete_all();
    // read_page_state copies the list's page count and current page into the state.
    // write_page_label writes them to the label as current/count.
    read_page_state(*state_, *list);
    EXPECT_EQ(state_->page_count, 0) << "an empty list";
    EXPECT_EQ(state_->current_page, 0);
    write_page_label(*state_);
    EXPECT_EQ(caption(names::page_label), "0/0");

    const platform::DealList::Generation generation = list->delete_all();
    // 37 cards at eight a page need five pages (4 full pages hold 32 cards, and 5 more make a
    // fifth), so the count is 5.
    for (int card = 0; card < 37; ++card)
        list->append_card(generation);
    list->set_page(2);
    read_page_state(*state_, *list);
    EXPECT_EQ(state_->page_count, 5);
    EXPECT_EQ(state_->current_page, 2);
    write_page_label(*state_);
    EXPECT_EQ(caption(names::page_label), "2/5") << "the earlier text is gone, not added to";
}

} // namespace
} // namespace quvanto
