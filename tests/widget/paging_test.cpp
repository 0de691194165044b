/*
 * Tests the previous and next page buttons on a womenswear list of 21 records, which lays 20 cards
 * on three pages of eight. The fixture clicks the category button and waits for the label to read
 * 1/3. press() clicks a button and runs events for 10 ms. The tests check the label, the list's
 * page and any popups after each press. They also show that previous goes by the stored
 * current_page while next goes by the deal list's own page.
 */
#include "tests/support/catalogue_test_window.h"

#include "catalogue/main_window_names.h"
#include "platform/runtime/runtime.h"
#include "platform/testing/testing.h"

#include <gtest/gtest.h>

namespace quvanto::testing {
namespace {

class Paging : public CatalogueWindowTest
{
protected:
    void SetUp() override
    {
        CatalogueWindowTest::SetUp();
        state_->records(CategoryKey::womenswear).replace(RecordList(std::vector<Text>(21, "商品名字[裙子]")));
        ASSERT_TRUE(platform::testing::click(names::main_window, "女装_按钮"));
        ASSERT_TRUE(wait_for([&] { return caption(names::page_label) == "1/3"; }));
    }

    void press(const char* button)
    {
        ASSERT_TRUE(platform::testing::click(names::main_window, button));
        platform::testing::run_events_for(10);
    }
};

// A popup is recorded as its title, message, a duration of 2000 and an empty last field.
const PopupSeen last_page_popup = {"信息 :", "已经是最后一页了哦", 2000, ""};
const PopupSeen first_page_popup = {"信息 :", "已经是第一页了哦", 2000, ""};

TEST_F(Paging, ForwardToTheEndAndBack)
{
    struct Step
    {
        const char* button;
        const char* label;
        std::size_t popups;
    };
    // A press past either end leaves the page unchanged and adds one popup.
    const Step steps[] = {
        {"后一页按钮", "2/3", 0}, {"后一页按钮", "3/3", 0}, {"后一页按钮", "3/3", 1},
        {"前一页按钮", "2/3", 1}, {"前一页按钮", "1/3", 1}, {"前一页按钮", "1/3", 2},
    };
    int n = 0;
    for (const Step& step : steps) {
        press(step.button);
        ++n;
        EXPECT_EQ(caption(names::page_label), step.label) << "step " << n;
        // The label's first character is taken as the page number, which works because every page
        // here is a single digit.
        EXPECT_EQ(deal_list()->current_page(), step.label[0] - '0') << "step " << n;
        EXPECT_EQ(popups().size(), step.popups) << "step " << n;
    }
    // The label stays empty while a popup is up.
    EXPECT_EQ(popups(), (std::vector<PopupSeen>{last_page_popup, first_page_popup}));
}

TEST_F(Paging, PreviousDecidesFromTheStoredPageNextFromTheListsPage)
{
    // A fill that leaves the page state as it was makes the stored page and the list's page differ.
    struct Case
    {
        const char* button;
        int stored_page;
        int list_page;
        const char* label;
        std::vector<PopupSeen> popups;
    };
    // For previous, stored page 3 goes to 2/3, and stored page 1 gives the first-page popup while
    // the label shows the list's page 3. For next, list page 1 goes to 2/3, and list page 3 gives
    // the last-page popup.
    const Case cases[] = {
        {"前一页按钮", 3, 1, "2/3", {}},
        {"前一页按钮", 1, 3, "3/3", {first_page_popup}},
        {"后一页按钮", 3, 1, "2/3", {}},
        {"后一页按钮", 1, 3, "3/3", {last_page_popup}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " stored " + std::to_string(c.stored_page) + ", list on " +
                     std::to_string(c.list_page));
        // Popups from earlier cases are counted first so that only the ones added by this case are
        // compared.
        const std::size_t popups_before = popups().size();
        deal_list()->set_page(c.list_page);
        state_->current_page = c.stored_page;
        press(c.button);
        EXPECT_EQ(caption(names::page_label), c.label);
        const std::vector<PopupSeen> all = popups();
        EXPECT_EQ(std::vector<PopupSeen>(all.begin() + static_cast<std::ptrdiff_t>(popups_before), all.end()),
                  c.popups);
    }
}

} // namespace
} // namespace quvanto::testing
