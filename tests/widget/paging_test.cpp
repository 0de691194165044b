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
        state_->records(CategoryKey::womenswear).replace(RecordList(21, "商品名字[裙子]"));
        ASSERT_TRUE(platform::testing::click(names::main_window, "女装_按钮"));
        ASSERT_TRUE(wait_for([&] { return caption(names::page_label) == "1/3"; }));
    }

    void press(const char* button)
    {
        ASSERT_TRUE(platform::testing::click(names::main_window, button));
        platform::testing::run_events_for(10);
    }
};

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
    const Step steps[] = {
        {"后一页按钮", "2/3", 0}, {"后一页按钮", "3/3", 0}, {"后一页按钮", "3/3", 1},
        {"前一页按钮", "2/3", 1}, {"前一页按钮", "1/3", 1}, {"前一页按钮", "1/3", 2},
    };
    int n = 0;
    for (const Step& step : steps) {
        press(step.button);
        ++n;
        EXPECT_EQ(caption(names::page_label), step.label) << "step " << n;
        EXPECT_EQ(deal_list()->current_page(), step.label[0] - '0') << "step " << n;
        EXPECT_EQ(popups().size(), step.popups) << "step " << n;
    }
    // The label stays empty while a popup is up.
    EXPECT_EQ(popups(), (std::vector<PopupSeen>{last_page_popup, first_page_popup}));
}

TEST_F(Paging, PreviousDecidesFromTheStoredPage)
{
    // The stored page says 3 while the list shows page 1: previous turns to page 2.
    state_->current_page = 3;
    press("前一页按钮");
    EXPECT_EQ(caption(names::page_label), "2/3");
    EXPECT_TRUE(popups().empty());

    // The stored page says 1 while the list shows page 3: previous only tells the user.
    deal_list()->set_page(3);
    state_->current_page = 1;
    press("前一页按钮");
    EXPECT_EQ(caption(names::page_label), "3/3");
    EXPECT_EQ(popups(), std::vector<PopupSeen>{first_page_popup});
}

} // namespace
} // namespace quvanto::testing
