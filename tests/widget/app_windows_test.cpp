// The main window and the coupon prompt as built from their layouts, the hover family, and the
// message loop's end rule.
#include "app/layout_builders.h"
#include "app/loading_window.h"
#include "app/main_window_handlers.h"
#include "app/main_window_layout.h"
#include "app/tray.h"
#include "catalogue/card_actions.h"
#include "catalogue/coupon_prompt.h"
#include "catalogue/home_list.h"
#include "catalogue/main_window_names.h"
#include "catalogue/paging.h"
#include "catalogue/search.h"
#include "platform/gui/control.h"
#include "platform/runtime/desktop.h"
#include "platform/runtime/runtime.h"
#include "platform/testing/testing.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using platform::ControlKind;
using platform::Text;
using platform::TextStyle;
namespace testing_api = platform::testing;
using namespace quvanto;

using Handler = void (*)();
using PointerHandler = void (*)(int, int);

// Stands for a handler that the layout makes itself (a category row's click, the notice line's tick):
// such a handler must be bound; what it does, the category and notice tests click and see.
void made_by_the_layout() {}

// The handlers a control's events must reach; absent ones must be unbound.
struct Handlers
{
    // Each field is the free function one event must reach; nullptr means that event must have no
    // handler bound at all.
    Handler clicked = nullptr;
    Handler left_pressed = nullptr;
    PointerHandler entered = nullptr;
    PointerHandler left = nullptr;
    PointerHandler moved = nullptr;
    PointerHandler card_clicked = nullptr;
};

// click, press and hover fill only their own fields through designated initialisers, so every
// other event of the row is expected unbound.
Handlers click(Handler handler)
{
    return {.clicked = handler};
}

Handlers press(Handler handler)
{
    return {.left_pressed = handler};
}

// `moved` defaults to nullptr for the picture box whose hover has no move handler, 九块九按钮.
Handlers hover(PointerHandler entered, PointerHandler left, PointerHandler moved = nullptr)
{
    return {.entered = entered, .left = left, .moved = moved};
}

// The skin's place is no value of the layout: it fills its window, which it follows once shown.
constexpr int fills_window = -1;

// One row per control. Its place is left, top, width and height of its widget, with fills_window
// as the width for the skin. A font of nullopt means the kit's default, and the handlers are those
// its events must reach.
struct Expected
{
    const char* name;
    ControlKind kind;
    int left, top, width, height;
    Text caption;
    std::optional<TextStyle> font;
    Handlers handlers;
};

// describe reads these fields as face, size_px, style, opacity and render_hint. poster_15 is the
// category buttons' font in the normal layout.
const TextStyle poster_15{"华康海报体W12", 15, 0, 254, 4};
const TextStyle song_12{"宋体", 12, 0, 255, 0};
// main_window_compact swaps this style in for the font of every super button, whether or not the
// button is named in compact_places.
const TextStyle compact_bar{"12", 12, 3, 255, 3};
// The hint ends in 23 spaces, and the caption comparison in expect_controls counts them.
const Text search_hint = Text("找不到想要的？试试搜一搜吧~") + Text(23, ' ');

// The main window in its normal layout, in the order of its layout. The category bar's buttons come
// from the category table: the home button first, then the categories right to left.
const std::vector<Expected> main_window_normal = {
    {"小绿条1", ControlKind::picture_box, 32767, 107, 142, 5, "", {}, {}},
    {"小绿条", ControlKind::picture_box, 6000, 107, 142, 5, "", {}, {}},
    {"首页_按钮", ControlKind::super_button, 6, 64, 93, 48, "领卷优惠区", poster_15, click(show_home_page)},
    {"配饰_按钮", ControlKind::super_button, 576, 64, 48, 48, "配饰", poster_15, click(made_by_the_layout)},
    {"美妆_按钮", ControlKind::super_button, 528, 64, 48, 48, "美妆", poster_15, click(made_by_the_layout)},
    {"鞋包_按钮", ControlKind::super_button, 482, 64, 48, 48, "鞋包", poster_15, click(made_by_the_layout)},
    {"母婴_按钮", ControlKind::super_button, 433, 64, 48, 48, "母婴", poster_15, click(made_by_the_layout)},
    {"吃货_按钮", ControlKind::super_button, 386, 64, 48, 48, "吃货", poster_15, click(made_by_the_layout)},
    {"家电_按钮", ControlKind::super_button, 337, 64, 48, 48, "家电", poster_15, click(made_by_the_layout)},
    {"手机配件_按钮", ControlKind::super_button, 260, 64, 80, 48, "手机配件", poster_15, click(made_by_the_layout)},
    {"男装_按钮", ControlKind::super_button, 214, 64, 48, 48, "男装", poster_15, click(made_by_the_layout)},
    {"女装_按钮", ControlKind::super_button, 165, 64, 50, 48, "女装", poster_15, click(made_by_the_layout)},
    {"九块九_按钮", ControlKind::super_button, 92, 64, 84, 48, "五元秒杀", poster_15, click(made_by_the_layout)},
    {"按钮EX1", ControlKind::button, 835, 74, 56, 28, "搜索", song_12, click(on_search_clicked)},
    {"标签EX2", ControlKind::label, 638, 76, 177, 24, search_hint, song_12, press(on_search_hint_pressed)},
    {"编辑框EX1", ControlKind::edit_box, 633, 74, 190, 28, "", song_12, press(on_search_box_pressed)},
    {"公告标签", ControlKind::label, 488, 43, 408, 16, "滚动数据", song_12, {}},
    {"公告底图", ControlKind::picture_box, -3, 39, 1123, 24, "", {}, {}},
    {"图片框EX1", ControlKind::picture_box, 0, 0, 37, 37, "", {}, {}},
    {"图片框EX2", ControlKind::picture_box, -9, 64, 1087, 48, "", {}, {}},
    {"图片列表框", ControlKind::icon_list_box, 7, 121, 1049, 660, "", {}, {.card_clicked = on_card_clicked}},
    {"标签EX1", ControlKind::label, 1100, 935, 144, 16, "数据正在加载中：0%", song_12, {}},
    {"天猫按钮",
     ControlKind::picture_box,
     1259,
     745,
     168,
     128,
     "",
     {},
     hover(on_tmall_button_enter, on_tmall_button_leave, on_tmall_button_move)},
    {"淘宝包邮按钮",
     ControlKind::picture_box,
     1121,
     714,
     168,
     128,
     "",
     {},
     hover(on_free_shipping_button_enter, on_free_shipping_button_leave, on_free_shipping_button_move)},
    {"关闭按钮", ControlKind::button, 1031, 9, 16, 16, "", {}, click(on_close_clicked)},
    {"缩小按钮", ControlKind::button, 998, 9, 16, 16, "", {}, click(on_minimise_clicked)},
    {"九块九按钮",
     ControlKind::picture_box,
     1142,
     657,
     168,
     128,
     "",
     {},
     hover(on_nine_nine_button_enter, on_nine_nine_button_leave)},
    {"使用次数", ControlKind::label, 590, 761, 168, 22, "", song_12, {}},
    {"页数标签", ControlKind::label, 414, 793, 72, 24, "", song_12, {}},
    {"前一页按钮", ControlKind::button, 346, 793, 72, 24, "上一页", {}, click(previous_page)},
    {"后一页按钮", ControlKind::button, 482, 793, 72, 24, "下一页", {}, click(next_page)},
    {"窗口EX1",
     ControlKind::window_skin,
     0,
     0,
     fills_window,
     0,
     Text(61, ' ') + "Quvanto",
     TextStyle{"华康海报体W12(P)", 20, 1, 255, 0},
     {}},
};

// A new place for one control, matched by name to a row of the normal table.
struct CompactPlace
{
    const char* name;
    int left, top, width, height;
};

// What the compact layout changes; every other value stays as in the normal layout.
const CompactPlace compact_places[] = {
    {"缩小按钮", 762, 9, 16, 16},       {"关闭按钮", 796, 9, 16, 16},      {"首页_按钮", 6, 64, 82, 48},
    {"九块九_按钮", 88, 64, 57, 48},    {"女装_按钮", 146, 64, 46, 48},    {"男装_按钮", 191, 64, 42, 48},
    {"手机配件_按钮", 233, 64, 65, 48}, {"家电_按钮", 298, 64, 46, 48},    {"吃货_按钮", 344, 64, 44, 48},
    {"母婴_按钮", 388, 64, 39, 48},     {"鞋包_按钮", 427, 64, 43, 48},    {"美妆_按钮", 470, 64, 44, 48},
    {"配饰_按钮", 514, 64, 41, 48},     {"编辑框EX1", 564, 74, 197, 28},   {"标签EX2", 574, 76, 178, 24},
    {"按钮EX1", 763, 74, 46, 28},       {"图片列表框", 19, 114, 785, 545}, {"前一页按钮", 279, 663, 72, 24},
    {"页数标签", 347, 663, 72, 24},     {"后一页按钮", 415, 663, 72, 24},
};

// Copies the normal table and overwrites the place of each row named in compact_places. Kinds,
// captions and handlers stay as they are, so the two layouts can differ only in place and in the
// category bar's font.
std::vector<Expected> main_window_compact()
{
    std::vector<Expected> table = main_window_normal;
    for (Expected& row : table) {
        for (const CompactPlace& place : compact_places) {
            // row.name is a const char*, so the names are compared as text through Text rather
            // than as two pointers.
            if (Text(place.name) == row.name) {
                row.left = place.left;
                row.top = place.top;
                row.width = place.width;
                row.height = place.height;
            }
        }
        if (row.kind == ControlKind::super_button)
            row.font = compact_bar;
    }
    return table;
}

// The window is 400 by 300, per LoadingWindowIsBuiltFromItsTable, so the picture box at -1,-1
// sized 402 by 302 runs one pixel past each edge.
const std::vector<Expected> loading_window_controls = {
    {"窗口EX1", ControlKind::window_skin, 0, 0, fills_window, 0, "", {}, {}},
    {"图片框EX1", ControlKind::picture_box, -1, -1, 402, 302, "", {}, {}},
    {"标签EX1", ControlKind::label, 112, 120, 176, 104, "0%", TextStyle{"宋体", 35, 0, 255, 0}, {}},
    {"标签EX2", ControlKind::label, 123, 233, 176, 63, "数据正在加载中···", song_12, {}},
    {"关闭按钮", ControlKind::button, 375, 8, 16, 16, "", {}, click(on_loading_close_clicked)},
};

const std::vector<Expected> coupon_prompt_controls = {
    {"优惠券链接", ControlKind::plain_button, 192, 16, 144, 24, "优惠券链接", {}, click(open_coupon_link)},
    {"店铺链接", ControlKind::plain_button, 24, 16, 144, 24, "店铺链接", {}, click(open_shop_link)},
};

// A timer control to check: its period in milliseconds and its tick handler, made_by_the_layout
// for any bound handler or nullptr for none.
struct Timer
{
    const char* name;
    int period_ms;
    Handler tick;
};

// An expected nullptr needs an empty std::function. made_by_the_layout accepts any bound function,
// because a handler the layout makes itself is not one of these free functions. Otherwise
// target<Pointer>() must hold exactly that plain function pointer; a wrapper that calls the right
// function fails this check.
template <typename Signature, typename Pointer> bool bound_to(const std::function<Signature>& bound, Pointer handler)
{
    if (!handler)
        return !bound;
    // if constexpr keeps the comparison with made_by_the_layout out of the PointerHandler case,
    // where the two pointer types differ and could not be compared.
    if constexpr (std::is_same_v<Pointer, Handler>) {
        if (handler == made_by_the_layout)
            return static_cast<bool>(bound);
    }
    // `template` is needed here because `bound` has a type that depends on Signature.
    const Pointer* target = bound.template target<Pointer>();
    return target && *target == handler;
}

// Turns a font into one line so a mismatch prints every field, with nullopt shown as the default.
std::string describe(const std::optional<TextStyle>& font)
{
    if (!font)
        return "the kit's default";
    return font->face + " " + std::to_string(font->size_px) + "px style " + std::to_string(font->style) + " opacity " +
           std::to_string(font->opacity) + " hint " + std::to_string(font->render_hint);
}

// Reads every control back from the built window: kind, place and size of its widget, caption, font
// and the handlers its events reach.
void expect_controls(const char* window, const std::vector<Expected>& table)
{
    for (const Expected& expected : table) {
        // SCOPED_TRACE adds the control's name to every failure inside this pass of the loop.
        SCOPED_TRACE(expected.name);
        EXPECT_EQ(testing_api::control_kind(window, expected.name), expected.kind);
        if (expected.width == fills_window) {
            // The skin is expected at 0,0 with the window's own size, read back from the window
            // itself.
            const auto whole = testing_api::widget_geometry(window);
            // An ASSERT here returns only from expect_controls, ending the check of the remaining
            // rows, not the test.
            ASSERT_TRUE(whole.has_value());
            EXPECT_EQ(testing_api::widget_geometry(window, expected.name),
                      (testing_api::Geometry{0, 0, whole->width, whole->height}));
        } else {
            EXPECT_EQ(testing_api::widget_geometry(window, expected.name),
                      (testing_api::Geometry{expected.left, expected.top, expected.width, expected.height}));
        }
        const platform::Control control = platform::control(window, expected.name);
        EXPECT_EQ(control.caption(), expected.caption);
        EXPECT_EQ(describe(control.font()), describe(expected.font));
        const auto events = testing_api::bound_events(window, expected.name);
        ASSERT_TRUE(events.has_value());
        EXPECT_TRUE(bound_to(events->clicked, expected.handlers.clicked)) << "click";
        EXPECT_TRUE(bound_to(events->left_pressed, expected.handlers.left_pressed)) << "left press";
        EXPECT_TRUE(bound_to(events->pointer_entered, expected.handlers.entered)) << "pointer enters";
        EXPECT_TRUE(bound_to(events->pointer_left, expected.handlers.left)) << "pointer leaves";
        EXPECT_TRUE(bound_to(events->pointer_moved, expected.handlers.moved)) << "pointer moves";
        EXPECT_TRUE(bound_to(events->card_clicked, expected.handlers.card_clicked)) << "card clicked";
        // No control in these tables may have a tick handler; timers are checked on their own by
        // expect_timers.
        EXPECT_FALSE(events->tick);
    }
}

void expect_timers(const char* window, const std::vector<Timer>& timers)
{
    for (const Timer& timer : timers) {
        SCOPED_TRACE(timer.name);
        EXPECT_EQ(testing_api::control_kind(window, timer.name), ControlKind::timer);
        EXPECT_EQ(platform::control(window, timer.name).timer_period(), timer.period_ms);
        const auto events = testing_api::bound_events(window, timer.name);
        ASSERT_TRUE(events.has_value());
        EXPECT_TRUE(bound_to(events->tick, timer.tick));
    }
}

// Only the width varies between tests; it is narrowed to uint16_t, and the other three values are
// the same for every test.
platform::DisplayMode screen_of_width(int width)
{
    return platform::DisplayMode{24, static_cast<std::uint16_t>(width), 768, 60};
}

// The main window without its start sequence, so no test reaches the network.
platform::WindowLayout quiet_main_window()
{
    platform::WindowLayout layout = main_window_layout();
    layout.created = nullptr;
    return layout;
}

class AppWindowsTest : public ::testing::Test
{
protected:
    // Clears the display-mode override and the refresh observer, then destroys all three windows,
    // so that a test stopped by a failed ASSERT leaves nothing behind. Leftovers would matter:
    // loading an open prompt makes no second window, and MessageLoopEndsWithTheLastProgramWindow
    // needs a count of 0 to start.
    void TearDown() override
    {
        testing_api::override_display_mode(std::nullopt);
        testing_api::set_refresh_observer({});
        for (const char* window : {names::loading_window, names::main_window, names::coupon_prompt})
            platform::destroy_window(window);
    }
};

TEST_F(AppWindowsTest, MainWindowInBothLayouts)
{
    struct Case
    {
        int screen_width;
        int width, height;
        std::vector<Expected> controls;
    };
    // A 1920-wide screen leaves the normal layout in an 1065 by 842 window; a 1360-wide one gives
    // the compact layout in an 826 by 708 window.
    const Case cases[] = {{1920, 1065, 842, main_window_normal}, {1360, 826, 708, main_window_compact()}};
    for (const Case& c : cases) {
        SCOPED_TRACE("screen " + std::to_string(c.screen_width));
        // The main window is loaded first, so it exists when the loading window's created event
        // lays it out.
        ASSERT_TRUE(platform::load_window(quiet_main_window()));
        // The loading window's created event applies the compact layout on narrow screens.
        testing_api::override_display_mode(screen_of_width(c.screen_width));
        ASSERT_TRUE(platform::load_window(loading_window_layout()));
        // Only the layout applied by the loading window's created event is needed here, so the
        // loading window goes at once.
        platform::destroy_window(names::loading_window);

        EXPECT_FALSE(testing_api::window_visible(names::main_window));
        const auto window = testing_api::widget_geometry(names::main_window);
        ASSERT_TRUE(window.has_value());
        EXPECT_EQ(window->width, c.width);
        EXPECT_EQ(window->height, c.height);
        // A hidden window's controls take their places when it is shown, as at the end of loading.
        platform::show_window_async(platform::window_handle(names::main_window), platform::ShowCommand::normal);
        // show_window_async returns before the window is shown, so the test polls until it is
        // visible before reading control places.
        ASSERT_TRUE(testing_api::wait_until([] { return testing_api::window_visible(names::main_window); }, 10000));
        expect_controls(names::main_window, c.controls);
        // 时钟3 ticks every 1000 ms into on_refresh_timer, 时钟2 has period 0 and a handler made by
        // the layout, and 时钟1 has period 0 and no handler.
        expect_timers(names::main_window,
                      {{"时钟3", 1000, on_refresh_timer}, {"时钟2", 0, made_by_the_layout}, {"时钟1", 0, nullptr}});
        // Destroyed so that the next case loads a fresh main window under its own screen width.
        platform::destroy_window(names::main_window);
    }
}

TEST_F(AppWindowsTest, LoadingWindowIsBuiltFromItsTable)
{
    testing_api::override_display_mode(screen_of_width(1920));
    ASSERT_TRUE(platform::load_window(loading_window_layout()));
    // Unlike the main window, the loading window is visible as soon as it is loaded.
    EXPECT_TRUE(testing_api::window_visible(names::loading_window));
    const auto window = testing_api::widget_geometry(names::loading_window);
    ASSERT_TRUE(window.has_value());
    EXPECT_EQ(window->width, 400);
    EXPECT_EQ(window->height, 300);
    expect_controls(names::loading_window, loading_window_controls);
    // Its created event has started the poll.
    expect_timers(names::loading_window, {{"时钟1", 100, update_loading_window}});
}

TEST_F(AppWindowsTest, CouponPromptIsAPlainWindowWithTwoButtons)
{
    ASSERT_TRUE(platform::load_window(coupon_prompt_layout()));
    EXPECT_TRUE(testing_api::window_visible(names::coupon_prompt));
    EXPECT_EQ(testing_api::window_title(names::coupon_prompt), "该产品需要领卷才能享受优惠哦");
    const auto geometry = testing_api::widget_geometry(names::coupon_prompt);
    ASSERT_TRUE(geometry.has_value());
    EXPECT_EQ(geometry->width, 376);
    EXPECT_EQ(geometry->height, 75);
    expect_controls(names::coupon_prompt, coupon_prompt_controls);
}

TEST_F(AppWindowsTest, RefreshTimerRepaintsTheSevenControlsInOrder)
{
    ASSERT_TRUE(platform::load_window(quiet_main_window()));
    std::mutex mutex;
    std::vector<platform::WindowHandle> refreshed;
    // The observer may be called off the test's thread, so the vector is guarded by the mutex. The
    // lambda holds these locals by reference, which is why it is cleared again before they go out
    // of scope.
    testing_api::set_refresh_observer([&](platform::WindowHandle handle) {
        std::lock_guard lock(mutex);
        refreshed.push_back(handle);
    });
    // A hover on a picture box first: the repaint list stays whole after it.
    testing_api::pointer_enter(names::main_window, "天猫按钮", 1, 1);
    testing_api::pointer_leave(names::main_window, "天猫按钮");
    // Waits for at least seven repaints, up to 3000 ms.
    ASSERT_TRUE(testing_api::wait_until(
        [&] {
            std::lock_guard lock(mutex);
            return refreshed.size() >= 7;
        },
        3000));
    testing_api::set_refresh_observer({});

    std::vector<platform::WindowHandle> expected;
    for (const char* name : {"图片框EX2", "缩小按钮", "关闭按钮", "后一页按钮", "前一页按钮", "图片列表框", "页数标签"})
        expected.push_back(platform::window_handle(names::main_window, name));
    std::lock_guard lock(mutex);
    // Only the first seven handles are compared, in the order the refresh timer repaints them;
    // later ticks can add more before the observer is cleared.
    EXPECT_EQ(std::vector<platform::WindowHandle>(refreshed.begin(), refreshed.begin() + 7), expected);
}

TEST_F(AppWindowsTest, LoadingAnOpenPromptMakesNoSecondWindow)
{
    ASSERT_TRUE(platform::load_window(coupon_prompt_layout()));
    // The second load must find the open prompt and leave the count of program windows as it was.
    const int windows = testing_api::program_window_count();
    ASSERT_TRUE(platform::load_window(coupon_prompt_layout()));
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
    // Entering drops the box to opacity 100, moving keeps it there, and leaving restores 255.
    // 九块九按钮 has no move handler, so it is sent no move.
    for (const Case& box : {Case{"天猫按钮", true}, Case{"淘宝包邮按钮", true}, Case{"九块九按钮", false}}) {
        SCOPED_TRACE(box.picture_box);
        const platform::Control control = platform::control(names::main_window, box.picture_box);
        testing_api::pointer_enter(names::main_window, box.picture_box, 3, 4);
        EXPECT_EQ(control.opacity(), 100);
        if (box.has_move) {
            testing_api::pointer_move(names::main_window, box.picture_box, 5, 6);
            EXPECT_EQ(control.opacity(), 100);
        }
        testing_api::pointer_leave(names::main_window, box.picture_box);
        EXPECT_EQ(control.opacity(), 255);
    }
}

TEST_F(AppWindowsTest, MessageLoopEndsWithTheLastProgramWindow)
{
    std::atomic<int> exit_routine_runs = 0;
    // Counts the routine's runs, so the two run_exit_routine_once calls at the end can show it ran
    // only once.
    platform::register_exit_routine([&] { ++exit_routine_runs; });

    // Entered with no window, the loop returns at once.
    ASSERT_EQ(testing_api::program_window_count(), 0);
    platform::run_message_loop();

    // The user closes the main window while the prompt is open, then the prompt: a timer on the prompt
    // plays the user.
    int ticks = 0;
    bool loop_outlived_main_window = false;
    platform::WindowLayout prompt = coupon_prompt_layout();
    // The timer ticks every 20 ms on the prompt. The first tick closes the main window through its
    // own close handler. The second records whether the loop was still running after that, then
    // destroys the prompt, the last window, which ends the loop.
    prompt.controls.push_back(layout::timer("test_user", 20, [&] {
        if (++ticks == 1) {
            on_close_clicked();
        } else if (ticks == 2) {
            loop_outlived_main_window = !platform::window_exists(names::main_window);
            platform::destroy_window(names::coupon_prompt);
        }
    }));
    ASSERT_TRUE(platform::load_window(quiet_main_window()));
    ASSERT_TRUE(platform::load_window(prompt));
    // run_message_loop blocks until no program window is left.
    platform::run_message_loop();

    // Exactly two ticks means the loop ended with the prompt, before a third tick could run.
    EXPECT_EQ(ticks, 2);
    EXPECT_TRUE(loop_outlived_main_window);
    EXPECT_EQ(testing_api::program_window_count(), 0);
    testing_api::run_exit_routine_once();
    // A second run_exit_routine_once must not run the routine again.
    testing_api::run_exit_routine_once();
    EXPECT_EQ(exit_routine_runs, 1);
}

} // namespace
