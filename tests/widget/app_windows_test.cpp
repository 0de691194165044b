// The main window and the coupon prompt as built from their layouts, the hover family, and the
// message loop's end rule.
#include "app/layout_builders.h"
#include "app/main_window_handlers.h"
#include "app/main_window_layout.h"
#include "catalogue/coupon_prompt.h"
#include "catalogue/main_window_names.h"
#include "platform/runtime/runtime.h"
#include "platform/testing/testing.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

using platform::ControlKind;
using platform::Text;
namespace testing_api = platform::testing;

struct Expected
{
    const char* name;
    ControlKind kind;
    int left, top, width, height;
    const char* caption;
};

const Text search_hint_caption = Text("找不到想要的？试试搜一搜吧~") + Text(23, ' ');

const Expected main_window_controls[] = {
    {"小绿条1", ControlKind::picture_box, 32767, 107, 142, 5, ""},
    {"小绿条", ControlKind::picture_box, 6000, 107, 142, 5, ""},
    {"配饰_按钮", ControlKind::super_button, 576, 64, 48, 48, "配饰"},
    {"美妆_按钮", ControlKind::super_button, 528, 64, 48, 48, "美妆"},
    {"鞋包_按钮", ControlKind::super_button, 482, 64, 48, 48, "鞋包"},
    {"母婴_按钮", ControlKind::super_button, 433, 64, 48, 48, "母婴"},
    {"吃货_按钮", ControlKind::super_button, 386, 64, 48, 48, "吃货"},
    {"家电_按钮", ControlKind::super_button, 337, 64, 48, 48, "家电"},
    {"手机配件_按钮", ControlKind::super_button, 260, 64, 80, 48, "手机配件"},
    {"首页_按钮", ControlKind::super_button, 6, 64, 93, 48, "领卷优惠区"},
    {"按钮EX1", ControlKind::button, 835, 74, 56, 28, "搜索"},
    {"标签EX2", ControlKind::label, 638, 76, 177, 24, nullptr},
    {"编辑框EX1", ControlKind::edit_box, 633, 74, 190, 28, ""},
    {"男装_按钮", ControlKind::super_button, 214, 64, 48, 48, "男装"},
    {"女装_按钮", ControlKind::super_button, 165, 64, 50, 48, "女装"},
    {"九块九_按钮", ControlKind::super_button, 92, 64, 84, 48, "五元秒杀"},
    {"公告标签", ControlKind::label, 488, 43, 408, 16, "滚动数据"},
    {"公告底图", ControlKind::picture_box, -3, 39, 1123, 24, ""},
    {"图片框EX1", ControlKind::picture_box, 0, 0, 37, 37, ""},
    {"图片框EX2", ControlKind::picture_box, -9, 64, 1087, 48, ""},
    {"图片列表框", ControlKind::icon_list_box, 7, 121, 1049, 660, ""},
    {"标签EX1", ControlKind::label, 1100, 935, 144, 16, "数据正在加载中：0%"},
    {"天猫按钮", ControlKind::picture_box, 1259, 745, 168, 128, ""},
    {"淘宝包邮按钮", ControlKind::picture_box, 1121, 714, 168, 128, ""},
    {"关闭按钮", ControlKind::button, 1031, 9, 16, 16, ""},
    {"缩小按钮", ControlKind::button, 998, 9, 16, 16, ""},
    {"九块九按钮", ControlKind::picture_box, 1142, 657, 168, 128, ""},
    {"使用次数", ControlKind::label, 590, 761, 168, 22, ""},
    {"页数标签", ControlKind::label, 414, 793, 72, 24, ""},
    {"前一页按钮", ControlKind::button, 346, 793, 72, 24, "上一页"},
    {"后一页按钮", ControlKind::button, 482, 793, 72, 24, "下一页"},
};

const Expected coupon_prompt_controls[] = {
    {"优惠券链接", ControlKind::plain_button, 192, 16, 144, 24, "优惠券链接"},
    {"店铺链接", ControlKind::plain_button, 24, 16, 144, 24, "店铺链接"},
};

// The main window without its start sequence, so no test reaches the network.
platform::WindowLayout quiet_main_window()
{
    platform::WindowLayout layout = quvanto::main_window_layout();
    layout.created = nullptr;
    return layout;
}

template <std::size_t N> void expect_controls(const char* window, const Expected (&table)[N])
{
    for (const Expected& expected : table) {
        SCOPED_TRACE(expected.name);
        EXPECT_EQ(testing_api::control_kind(window, expected.name), expected.kind);
        const auto geometry = testing_api::widget_geometry(window, expected.name);
        ASSERT_TRUE(geometry.has_value());
        EXPECT_EQ(*geometry, (testing_api::Geometry{expected.left, expected.top, expected.width, expected.height}));
        const Text caption = expected.caption ? Text(expected.caption) : search_hint_caption;
        EXPECT_EQ(platform::control(window, expected.name).caption(), caption);
    }
}

class AppWindowsTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        for (const char* window : {quvanto::names::main_window, quvanto::names::coupon_prompt})
            platform::destroy_window(window);
    }
};

TEST_F(AppWindowsTest, MainWindowIsBuiltHiddenFromItsLayout)
{
    ASSERT_TRUE(platform::load_window(quiet_main_window()));
    EXPECT_FALSE(testing_api::window_visible(quvanto::names::main_window));
    EXPECT_EQ(testing_api::widget_geometry(quvanto::names::main_window)->width, 1065);
    EXPECT_EQ(testing_api::widget_geometry(quvanto::names::main_window)->height, 842);
    expect_controls(quvanto::names::main_window, main_window_controls);
    EXPECT_EQ(platform::control(quvanto::names::main_window, "时钟3").timer_period(), 1000);
    EXPECT_EQ(platform::control(quvanto::names::main_window, "时钟2").timer_period(), 0);
    EXPECT_EQ(platform::control(quvanto::names::main_window, "时钟1").timer_period(), 0);
}

TEST_F(AppWindowsTest, CouponPromptIsAPlainWindowWithTwoButtons)
{
    ASSERT_TRUE(platform::load_window(quvanto::coupon_prompt_layout()));
    EXPECT_TRUE(testing_api::window_visible(quvanto::names::coupon_prompt));
    EXPECT_EQ(testing_api::window_title(quvanto::names::coupon_prompt), "该产品需要领卷才能享受优惠哦");
    const auto geometry = testing_api::widget_geometry(quvanto::names::coupon_prompt);
    ASSERT_TRUE(geometry.has_value());
    EXPECT_EQ(geometry->width, 376);
    EXPECT_EQ(geometry->height, 75);
    expect_controls(quvanto::names::coupon_prompt, coupon_prompt_controls);
}

TEST_F(AppWindowsTest, LoadingAnOpenPromptMakesNoSecondWindow)
{
    ASSERT_TRUE(platform::load_window(quvanto::coupon_prompt_layout()));
    const int windows = testing_api::program_window_count();
    ASSERT_TRUE(platform::load_window(quvanto::coupon_prompt_layout()));
    EXPECT_EQ(testing_api::program_window_count(), windows);
}

TEST_F(AppWindowsTest, HoverFamilySetsOpacities)
{
    ASSERT_TRUE(platform::load_window(quiet_main_window()));
    struct Case
    {
        const char* picture_box;
        bool has_move;
    };
    for (const Case& box : {Case{"天猫按钮", true}, Case{"淘宝包邮按钮", true}, Case{"九块九按钮", false}}) {
        SCOPED_TRACE(box.picture_box);
        const platform::Control control = platform::control(quvanto::names::main_window, box.picture_box);
        testing_api::pointer_enter(quvanto::names::main_window, box.picture_box, 3, 4);
        EXPECT_EQ(control.opacity(), 100);
        if (box.has_move) {
            testing_api::pointer_move(quvanto::names::main_window, box.picture_box, 5, 6);
            EXPECT_EQ(control.opacity(), 100);
        }
        testing_api::pointer_leave(quvanto::names::main_window, box.picture_box);
        EXPECT_EQ(control.opacity(), 255);
    }
}

TEST_F(AppWindowsTest, MessageLoopEndsWithTheLastProgramWindow)
{
    std::atomic<int> exit_routine_runs = 0;
    platform::register_exit_routine([&] { ++exit_routine_runs; });

    // Entered with no window, the loop returns at once.
    ASSERT_EQ(testing_api::program_window_count(), 0);
    platform::run_message_loop();

    // The user closes the main window while the prompt is open, then the prompt: a timer on the prompt
    // plays the user.
    int ticks = 0;
    bool loop_outlived_main_window = false;
    platform::WindowLayout prompt = quvanto::coupon_prompt_layout();
    prompt.controls.push_back(quvanto::layout::timer("test_user", 20, [&] {
        if (++ticks == 1) {
            quvanto::on_close_clicked();
        } else if (ticks == 2) {
            loop_outlived_main_window = !platform::window_exists(quvanto::names::main_window);
            platform::destroy_window(quvanto::names::coupon_prompt);
        }
    }));
    ASSERT_TRUE(platform::load_window(quiet_main_window()));
    ASSERT_TRUE(platform::load_window(prompt));
    platform::run_message_loop();

    EXPECT_EQ(ticks, 2);
    EXPECT_TRUE(loop_outlived_main_window);
    EXPECT_EQ(testing_api::program_window_count(), 0);
    testing_api::run_exit_routine_once();
    testing_api::run_exit_routine_once();
    EXPECT_EQ(exit_routine_runs, 1);
}

} // namespace
