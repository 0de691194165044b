// The window runtime as the program relies on it: loading, the message loop's end, control state from
// any thread, timers, pointer events, dialogs and the tray, on Qt's offscreen platform.
#include "platform/deal_list/deal_list.h"
#include "platform/kit/dialogs.h"
#include "platform/runtime/desktop.h"
#include "platform/runtime/runtime.h"
#include "platform/system/processes.h"
#include "platform/testing/testing.h"
#include "platform/text/internal/gbk.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using platform::ControlKind;
using platform::ControlLayout;
using platform::Text;
using platform::WindowLayout;
namespace hooks = platform::testing;

// Test sources hold captions as UTF-8; this decodes them through QString and encodes them with the
// runtime's own to_gbk. Expected values and the values the runtime returns are therefore in the
// same encoding when compared.
Text gbk(const char* utf8)
{
    return platform::to_gbk(QString::fromUtf8(utf8));
}

// Sets only kind, name, box and caption; every other ControlLayout field keeps its default. Tests
// add events, fonts, pictures or cell sizes to the returned copy afterwards.
ControlLayout control(ControlKind kind, const Text& name, int left, int top, int width, int height,
                      const Text& caption = {})
{
    ControlLayout layout;
    layout.kind = kind;
    layout.name = name;
    layout.left = left;
    layout.top = top;
    layout.width = width;
    layout.height = height;
    layout.caption = caption;
    return layout;
}

// A 376x75 window that is not skinned, with two plain buttons side by side (x 24..168 and
// 192..336). It sets no close handler, so a frame close ends it, as the message-loop test depends
// on.
WindowLayout plain_window(const Text& name)
{
    WindowLayout window;
    window.name = name;
    window.width = 376;
    window.height = 75;
    window.title = gbk("该产品需要领卷才能享受优惠哦");
    window.controls = {control(ControlKind::plain_button, "left", 24, 16, 144, 24, gbk("店铺链接")),
                       control(ControlKind::plain_button, "right", 192, 16, 144, 24, gbk("优惠券链接"))};
    return window;
}

// Tests reach these controls by position: [1] label, [2] picture, [4] button, [5] edit, and back()
// is the timer. Reordering the list changes which control those tests touch. "outside" lies beyond
// the 400x300 window on purpose, for the geometry and moving-label tests.
WindowLayout skinned_window(const Text& name)
{
    WindowLayout window;
    window.name = name;
    window.width = 400;
    window.height = 300;
    window.skinned = true;
    ControlLayout skin = control(ControlKind::window_skin, "skin", 0, 0, 400, 300, "Quvanto");
    ControlLayout label = control(ControlKind::label, "label", 10, 40, 180, 40, gbk("数据正在加载中"));
    // Size 20 is the baseline that the rendering test enlarges to 30 to get more inked pixels.
    label.font = platform::TextStyle{gbk("宋体"), 20};
    window.controls = {skin,
                       label,
                       control(ControlKind::picture_box, "picture", 200, 40, 100, 50),
                       control(ControlKind::super_button, "super", 10, 100, 80, 48, gbk("女装")),
                       control(ControlKind::button, "button", 100, 100, 72, 24, gbk("上一页")),
                       control(ControlKind::edit_box, "edit", 10, 160, 190, 28),
                       control(ControlKind::label, "outside", 1100, 935, 144, 16, "0%"),
                       control(ControlKind::timer, "timer", 0, 0, 0, 0)};
    return window;
}

// Skips hidden widgets, so after a hide this returns null even though the window still exists.
QWidget* top_level(const char* name)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == name && widget->isVisible())
            return widget;
    }
    return nullptr;
}

// Returns the first visible QDialog among the top-level widgets; the tests keep at most one popup
// open at a time.
QDialog* open_popup()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// Unlike top_level, ignores visibility, so it also finds a window loaded hidden or hidden later,
// as the timer helpers need.
QWidget* program_window(const char* name)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == name)
            return widget;
    }
    return nullptr;
}

// The single-shot timer that holds back a paced move of the skinned window's control, while one waits.
const QTimer* pending_move(const char* control)
{
    // Needs the skinned window loaded with a control of this name. An expired single-shot timer is
    // inactive, so only a move still being held back is returned.
    for (const QTimer* timer : program_window("skinned")->findChild<QWidget*>(control)->findChildren<QTimer*>()) {
        if (timer->isSingleShot() && timer->isActive())
            return timer;
    }
    return nullptr;
}

// The Qt timer that wakes the skinned window's timer control: its only timer that repeats.
QTimer* wake_timer()
{
    QTimer* found = nullptr;
    // Walks every QTimer under the window, the controls' own included; finding a second repeating
    // one fails the test, while the last found is still returned.
    for (QTimer* timer : program_window("skinned")->findChildren<QTimer*>()) {
        if (!timer->isSingleShot()) {
            EXPECT_EQ(found, nullptr) << "one repeating timer";
            found = timer;
        }
    }
    return found;
}

// The show is asynchronous, so this waits up to 10 s. It waits for visibility after a normal
// command and for invisibility after any other command.
bool show_skinned(platform::ShowCommand command)
{
    platform::show_window_async(platform::window_handle("skinned"), command);
    const bool shown = command == platform::ShowCommand::normal;
    return hooks::wait_until([shown] { return hooks::window_visible("skinned") == shown; }, 10000);
}

class RuntimeTest : public ::testing::Test
{
protected:
    // Clearing the observer matters because its lambdas capture locals of the finished test. Every
    // window name the tests load is destroyed, and one short event run lets deletions that Qt
    // defers happen before the next test.
    ~RuntimeTest() override
    {
        hooks::set_dialog_observer(nullptr);
        for (const char* name : {"main", "prompt", "skinned"})
            platform::destroy_window(name);
        hooks::run_events_for(1);
    }
};

// With one argument, control() addresses the window itself; here it moves the loaded window before
// the second load. The second load must return true without running created again, adding a
// program window or adding a top-level widget.
TEST_F(RuntimeTest, LoadingAnOpenWindowBringsItForwardInsteadOfMakingASecond)
{
    int created = 0;
    WindowLayout prompt = plain_window("prompt");
    prompt.created = [&] { ++created; };
    ASSERT_TRUE(platform::load_window(prompt));
    const int windows_before = static_cast<int>(QApplication::topLevelWidgets().size());
    platform::control("prompt").set_left(80);

    EXPECT_TRUE(platform::load_window(prompt));
    EXPECT_EQ(created, 1);
    EXPECT_EQ(hooks::program_window_count(), 1);
    EXPECT_EQ(static_cast<int>(QApplication::topLevelWidgets().size()), windows_before);
    EXPECT_EQ(hooks::window_title("prompt"), gbk("该产品需要领卷才能享受优惠哦"));
    EXPECT_EQ(hooks::widget_geometry("prompt")->width, 376);
}

TEST_F(RuntimeTest, ModalLoadReturnsOnceTheWindowIsGone)
{
    // The load below blocks until the window is gone, so the destroying timer is armed first. It
    // fires 30 ms later from the events the modal load runs.
    QTimer::singleShot(30, [] { platform::destroy_window("prompt"); });
    ASSERT_TRUE(platform::load_window(plain_window("prompt"), true));
    EXPECT_FALSE(platform::window_exists("prompt"));
}

// Clicking button [4] runs a handler that destroys its own window, runs events and then writes to
// a control of that window. The handler has to reach its last line, with the window gone
// afterwards.
TEST_F(RuntimeTest, AHandlerThatDestroysItsOwnWindowRunsToItsEnd)
{
    WindowLayout window = skinned_window("skinned");
    bool finished = false;
    window.controls[4].events.clicked = [&] {
        platform::destroy_window("skinned");
        // Events run while the handler waits, as in a popup; its widgets must stay valid meanwhile.
        hooks::run_events_for(20);
        platform::control("skinned", "label").set_caption("late");
        finished = true;
    };
    ASSERT_TRUE(platform::load_window(window));
    ASSERT_TRUE(hooks::click("skinned", "button"));
    EXPECT_TRUE(finished);
    EXPECT_FALSE(platform::window_exists("skinned"));
    // Gives any deletion that the destroy queued a chance to run inside this test, not in the
    // fixture's teardown.
    hooks::run_events_for(5);
}

// QWidget::close stands for the desktop's close button. With closed_from_desktop set, it runs once
// and the window stays loaded and visible.
TEST_F(RuntimeTest, ADesktopCloseRunsTheWindowsCloseHandlerInsteadOfDestroyingIt)
{
    WindowLayout window = skinned_window("skinned");
    int handled = 0;
    window.closed_from_desktop = [&] { ++handled; };
    ASSERT_TRUE(platform::load_window(window));
    top_level("skinned")->close();
    EXPECT_EQ(handled, 1);
    EXPECT_TRUE(platform::window_exists("skinned")) << "what the close does is the handler's to decide";
    EXPECT_TRUE(hooks::window_visible("skinned"));
}

TEST_F(RuntimeTest, CreatedEventRunsToItsEndInsideTheLoad)
{
    WindowLayout window = skinned_window("skinned");
    bool created_done = false;
    // Runs inside load_window before the first show. Both writes must hold once load returns, and
    // the window width of 320 must also resize the skin control to 320.
    window.created = [&] {
        // Controls are there and writable; the window is not yet shown.
        EXPECT_TRUE(platform::window_exists("skinned"));
        EXPECT_FALSE(hooks::window_visible("skinned"));
        platform::control("skinned", "label").set_caption("50%");
        platform::control("skinned").set_width(320);
        created_done = true;
    };
    ASSERT_TRUE(platform::load_window(window));
    EXPECT_TRUE(created_done);
    EXPECT_TRUE(hooks::window_visible("skinned"));
    EXPECT_EQ(platform::control("skinned", "label").caption(), "50%");
    EXPECT_EQ(hooks::widget_geometry("skinned")->width, 320);
    EXPECT_EQ(hooks::widget_geometry("skinned", "skin")->width, 320);
}

TEST_F(RuntimeTest, ControlsKeepTheirLayoutPlacesEvenOutsideTheWindow)
{
    ASSERT_TRUE(platform::load_window(skinned_window("skinned")));
    struct Case
    {
        const char* control;
        hooks::Geometry expected;
    } cases[] = {{"label", {10, 40, 180, 40}}, {"super", {10, 100, 80, 48}},      {"button", {100, 100, 72, 24}},
                 {"edit", {10, 160, 190, 28}}, {"outside", {1100, 935, 144, 16}}, {"skin", {0, 0, 400, 300}}};
    for (const Case& c : cases)
        EXPECT_EQ(hooks::widget_geometry("skinned", c.control), c.expected) << c.control;
    EXPECT_EQ(hooks::control_kind("skinned", "edit"), ControlKind::edit_box);
    // control_kind tests false for a name the window does not have.
    EXPECT_FALSE(hooks::control_kind("skinned", "none"));
}

TEST_F(RuntimeTest, ClosedOrUnknownControlsReadZeroAndIgnoreWrites)
{
    ASSERT_TRUE(platform::load_window(skinned_window("skinned")));
    // This Control handle outlives its window. Afterwards reads give empty text or zero and
    // set_caption changes nothing, and the same goes for a window that was never loaded.
    platform::Control label = platform::control("skinned", "label");
    platform::destroy_window("skinned");
    label.set_caption("x");
    EXPECT_EQ(label.caption(), "");
    EXPECT_EQ(label.width(), 0);
    EXPECT_EQ(label.handle(), 0);
    EXPECT_FALSE(platform::control("skinned", "label"));
    EXPECT_EQ(platform::control("nowhere", "x").left(), 0);
    EXPECT_EQ(platform::window_handle("skinned"), 0);
}

// run_message_loop returns only once no program window is left. Main is destroyed at 20 ms; at 80
// ms prompt is the only window and is closed through its frame, so events records both steps in
// that order.
TEST_F(RuntimeTest, MessageLoopRunsOnlyWhileAProgramWindowExists)
{
    // No window: returns at once.
    platform::run_message_loop();

    int exit_runs = 0;
    platform::register_exit_routine([&] { ++exit_runs; });
    ASSERT_TRUE(platform::load_window(skinned_window("main")));
    ASSERT_TRUE(platform::load_window(plain_window("prompt")));
    std::vector<Text> events;
    QTimer::singleShot(20, [&] {
        platform::destroy_window("main");
        events.push_back("main gone");
    });
    // A popup from a worker never keeps the loop alive.
    std::thread worker([] { platform::popup("t", "still up", 0); });
    QTimer::singleShot(80, [&] {
        events.push_back(hooks::program_window_count() == 1 ? "prompt alone" : "wrong count");
        // The user closes the plain window with its frame.
        top_level("prompt")->close();
    });
    platform::run_message_loop();
    EXPECT_EQ(events, (std::vector<Text>{"main gone", "prompt alone"}));
    EXPECT_EQ(hooks::program_window_count(), 0);

    // Called twice, the registered exit routine still runs once.
    hooks::run_exit_routine_once();
    hooks::run_exit_routine_once();
    EXPECT_EQ(exit_runs, 1);

    // The popup is shown asynchronously for the worker, so the test waits for it before closing
    // it. Closing first matters: join would otherwise wait forever on the blocked worker.
    ASSERT_TRUE(hooks::wait_until([] { return open_popup() != nullptr; }, 10000));
    open_popup()->close();
    worker.join();
}

// Four workers write 2001 times each while the GUI thread keeps painting through pixel() and
// running events. That loop ends only when every worker has counted itself finished.
TEST_F(RuntimeTest, PropertyWritesFromSeveralWorkersWhileTheGuiPaints)
{
    ASSERT_TRUE(platform::load_window(skinned_window("skinned")));
    std::atomic<int> finished{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t) {
        workers.emplace_back([t, &finished] {
            platform::Control label = platform::control("skinned", "label");
            platform::Control picture = platform::control("skinned", "picture");
            // Every worker ends on i = 2000, so the last caption is 进度2000 whichever thread writes
            // last, and opacity ends at 2000 % 256 = 208. Only worker 0 moves the label, ending on
            // 2000 % 50 = 0.
            for (int i = 0; i <= 2000; ++i) {
                label.set_caption(gbk("进度") + std::to_string(i));
                picture.set_opacity(i % 256);
                if (t == 0)
                    label.set_left(i % 50);
                (void)label.caption();
            }
            ++finished;
        });
    }
    while (finished < 4) {
        hooks::pixel("skinned", {}, 20, 50);
        hooks::run_events_for(1);
    }
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_EQ(platform::control("skinned", "label").caption(), gbk("进度2000"));
    // The control reads back the written value at once, but the widget follows asynchronously;
    // hence the wait for the widget's own left.
    EXPECT_EQ(platform::control("skinned", "label").left(), 0);
    EXPECT_EQ(platform::control("skinned", "picture").opacity(), 2000 % 256);
    ASSERT_TRUE(hooks::wait_until([] { return hooks::widget_geometry("skinned", "label")->left == 0; }, 10000));
}

TEST_F(RuntimeTest, AControlMovedFasterThanTheScreenShowsEndsAtItsLastPlace)
{
    using std::chrono::milliseconds;
    using std::chrono::steady_clock;
    // Truncates to whole milliseconds, matching the 16 ms frame the runtime paces moves by.
    const auto whole_ms = [](steady_clock::duration span) {
        return static_cast<int>(std::chrono::duration_cast<milliseconds>(span).count());
    };
    ASSERT_TRUE(platform::load_window(skinned_window("skinned")));
    platform::Control picture = platform::control("skinned", "picture");
    // The first move after a paint shows at once; once it is painted, the moves after it within a
    // frame (16 ms here) wait, and the last of them comes.
    hooks::screen_pixel("skinned", 0, 0);
    const steady_clock::time_point first_move = steady_clock::now();
    picture.set_left(1);
    EXPECT_EQ(hooks::widget_geometry("skinned", "picture")->left, 1);
    hooks::screen_pixel("skinned", 0, 0);
    for (int left = 2; left <= 50; ++left)
        picture.set_left(left);
    // A host too busy to make them within the frame sees one of them at once.
    if (whole_ms(steady_clock::now() - first_move) < 16) {
        EXPECT_EQ(hooks::widget_geometry("skinned", "picture")->left, 1);
    }
    EXPECT_TRUE(hooks::wait_until([] { return hooks::widget_geometry("skinned", "picture")->left == 50; }, 10000));

    // A move that waits lands a frame after the last one, not a frame after it was asked for: timed
    // from the ask, a move asked late in a frame would land just before the next tick of a timer moving
    // the widget, whose move would wait in turn, a wake of its own every frame. So a move asked some
    // milliseconds after the last waits only what is left of that frame.
    hooks::screen_pixel("skinned", 0, 0);
    // Waiting 40 ms puts more than a frame since the last move, so the move to 60 applies at once.
    hooks::run_events_for(40);
    const steady_clock::time_point before_move = steady_clock::now();
    picture.set_left(60);
    const steady_clock::time_point after_move = steady_clock::now();
    ASSERT_EQ(hooks::widget_geometry("skinned", "picture")->left, 60);
    hooks::screen_pixel("skinned", 0, 0);
    hooks::run_events_for(12);
    const steady_clock::time_point before_ask = steady_clock::now();
    picture.set_left(61);
    const steady_clock::time_point after_ask = steady_clock::now();
    // Example: if the ask comes 12 ms after the move to 60, the pending timer may wait at most 16
    // - 12 = 4 ms, not a full 16. The check runs only when the whole sequence stayed within one
    // frame.
    if (whole_ms(after_ask - before_move) < 16) {
        const QTimer* late_move = pending_move("picture");
        ASSERT_NE(late_move, nullptr) << "a move within a frame of the last waits";
        EXPECT_LE(late_move->interval(), 16 - whole_ms(before_ask - after_move));
    }
    ASSERT_TRUE(hooks::wait_until([] { return hooks::widget_geometry("skinned", "picture")->left == 61; }, 10000));

    // Moves before the next paint all apply: a place written as a left and a top shows whole.
    hooks::screen_pixel("skinned", 0, 0);
    hooks::run_events_for(40);
    // Both writes land before any paint, so the widget shows left 0 and top 30 together rather
    // than one of them. The width change right after applies too.
    picture.set_left(0);
    picture.set_top(30);
    EXPECT_EQ(hooks::widget_geometry("skinned", "picture"), (hooks::Geometry{0, 30, 100, 50}));
    picture.set_width(60);
    EXPECT_EQ(hooks::widget_geometry("skinned", "picture"), (hooks::Geometry{0, 30, 60, 50}));
}

TEST_F(RuntimeTest, TimerPeriodZeroStopsAndAWorkersChangeApplies)
{
    std::atomic<int> ticks{0};
    WindowLayout window = skinned_window("skinned");
    // back() is the timer control; a 5 ms period gives three ticks quickly.
    window.controls.back().timer_period = 5;
    window.controls.back().events.tick = [&] { ++ticks; };
    ASSERT_TRUE(platform::load_window(window));
    ASSERT_TRUE(hooks::wait_until([&] { return ticks >= 3; }, 10000));

    const QTimer* waking = wake_timer();
    // The period is set from a joined worker thread; the wake timer stops later on the GUI thread,
    // which is why the test waits on isActive.
    std::thread([] { platform::control("skinned", "timer").set_timer_period(0); }).join();
    ASSERT_TRUE(hooks::wait_until([&] { return !waking->isActive(); }, 10000));
    const int stopped_at = ticks;
    // 60 ms is twelve periods of 5 ms, so a single tick would show any that still ran.
    hooks::run_events_for(60);
    EXPECT_EQ(ticks, stopped_at);
    EXPECT_EQ(platform::control("skinned", "timer").timer_period(), 0);

    // Restarting from a worker must bring ticks back, at least three more.
    std::thread([] { platform::control("skinned", "timer").set_timer_period(5); }).join();
    EXPECT_TRUE(hooks::wait_until([&] { return ticks >= stopped_at + 3; }, 10000));
}

using std::chrono::steady_clock;

// One wake of a window's timer as the test sees it: when it ended, and how many ticks had run by then.
struct Wake
{
    // Read just after the runtime's handler ran the wake's ticks.
    steady_clock::time_point ended;
    std::size_t ticks = 0;
};

// What a timer of the given period promises at each wake, however late the wake comes: every tick due
// has run by the end of it, and none ran before it was due. The timer started counting (with
// ticks_at_start ticks run) between `earliest` and `latest`; at a wake it reads its clock after the wake
// before it ended. The timer's clock counts whole milliseconds: a millisecond of slack either way.
void expect_every_tick_due_ran(const std::vector<Wake>& wakes, std::size_t ticks_at_start,
                               steady_clock::time_point earliest, steady_clock::time_point latest,
                               std::chrono::milliseconds period)
{
    using std::chrono::milliseconds;
    // Returns zero for a zero or negative span, so early wakes expect no ticks and no underflow.
    const auto periods_in = [period](steady_clock::duration span) -> std::size_t {
        return span <= steady_clock::duration::zero() ? 0 : static_cast<std::size_t>(span / period);
    };
    steady_clock::time_point read_after = latest;
    for (std::size_t i = 0; i < wakes.size(); ++i) {
        const std::size_t ran = wakes[i].ticks - ticks_at_start;
        // Lower bound: the timer read its clock after the previous wake ended. Example: period 10,
        // started by latest, previous wake ended 253 ms after latest; 252 ms minus the 1 ms slack
        // gives at least 25 ticks.
        EXPECT_GE(ran, periods_in(read_after - latest - milliseconds(1))) << "ticks due lost by wake " << i;
        // Upper bound: no more ticks than whole periods from the earliest possible start to this
        // wake's end, plus 1 ms slack. A wake ending 251 ms after earliest allows at most 25.
        EXPECT_LE(ran, periods_in(wakes[i].ended - earliest + milliseconds(1))) << "ticks run early by wake " << i;
        read_after = wakes[i].ended;
    }
}

TEST_F(RuntimeTest, AShortTimerRunsEveryTickDueInAWakePerFrameShownAndInAFewWakesHidden)
{
    std::size_t ticks = 0;
    WindowLayout window = skinned_window("skinned");
    window.visible = false;
    window.controls.back().timer_period = 10;
    window.controls.back().events.tick = [&] { ++ticks; };
    const steady_clock::time_point loading = steady_clock::now();
    ASSERT_TRUE(platform::load_window(window));
    const steady_clock::time_point loaded = steady_clock::now();
    QTimer* waking = wake_timer();
    ASSERT_NE(waking, nullptr);
    // Connected after the timer's own handler: it sees each wake's ticks all run.
    std::vector<Wake> wakes;
    // Qt calls slots in connection order, so this lambda runs after the runtime's handler and
    // records the tick count with the whole batch done.
    QObject::connect(waking, &QTimer::timeout, [&] { wakes.push_back({steady_clock::now(), ticks}); });

    // Hidden, the ten-millisecond timer wakes every quarter second and runs the ticks due since.
    EXPECT_EQ(waking->interval(), 250);
    ASSERT_TRUE(hooks::wait_until([&] { return wakes.size() >= 4; }, 10000));
    expect_every_tick_due_ran(wakes, 0, loading, loaded, std::chrono::milliseconds(10));

    // Shown, it wakes once per frame of the screen (60 Hz here): every two periods, 20 ms. Counted afresh
    // from a new start of the timer.
    ASSERT_TRUE(show_skinned(platform::ShowCommand::normal));
    // Shown, with a 10 ms period and a frame of about 16.7 ms at 60 Hz, the wake interval is two
    // periods, 20 ms.
    EXPECT_EQ(waking->interval(), 20);
    platform::Control timer = platform::control("skinned", "timer");
    // Setting 0 then 10 restarts the timer, so counting begins afresh between starting and
    // started; the wakes before it are dropped.
    timer.set_timer_period(0);
    wakes.clear();
    const std::size_t ticks_at_start = ticks;
    const steady_clock::time_point starting = steady_clock::now();
    timer.set_timer_period(10);
    const steady_clock::time_point started = steady_clock::now();
    ASSERT_TRUE(hooks::wait_until([&] { return wakes.size() >= 10; }, 10000));
    expect_every_tick_due_ran(wakes, ticks_at_start, starting, started, std::chrono::milliseconds(10));
    platform::destroy_window("skinned");
}

TEST_F(RuntimeTest, ATickThatStopsItsHiddenTimerEndsTheBatch)
{
    int ticks = 0;
    WindowLayout window = skinned_window("skinned");
    window.visible = false;
    window.controls.back().timer_period = 5;
    // The third tick sets the period to 0 in the middle of a batch.
    window.controls.back().events.tick = [&] {
        if (++ticks == 3)
            platform::control("skinned", "timer").set_timer_period(0);
    };
    ASSERT_TRUE(platform::load_window(window));
    // The first wake, a quarter second in, has some fifty ticks due: the third stops the rest.
    ASSERT_TRUE(hooks::wait_until([&] { return ticks > 0; }, 10000));
    EXPECT_EQ(ticks, 3);
    hooks::run_events_for(300);
    EXPECT_EQ(ticks, 3);
}

TEST_F(RuntimeTest, PictureBoxesReportPointerEventsWithTheirPlace)
{
    std::vector<std::tuple<char, int, int>> seen;
    WindowLayout window = skinned_window("skinned");
    ControlLayout& picture = window.controls[2];
    // Picture [2] records each pointer event with its kind letter and coordinates.
    picture.events.pointer_entered = [&](int x, int y) { seen.emplace_back('e', x, y); };
    picture.events.pointer_moved = [&](int x, int y) { seen.emplace_back('m', x, y); };
    picture.events.pointer_left = [&](int x, int y) { seen.emplace_back('l', x, y); };
    ASSERT_TRUE(platform::load_window(window));

    hooks::pointer_enter("skinned", "picture", 3, 4);
    hooks::pointer_move("skinned", "picture", 7, 8);
    hooks::pointer_leave("skinned", "picture");
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], std::make_tuple('e', 3, 4));
    EXPECT_EQ(seen[1], std::make_tuple('m', 7, 8));
    // Only the kind of the leave event is checked, not its coordinates.
    EXPECT_EQ(std::get<0>(seen[2]), 'l');
}

TEST_F(RuntimeTest, ChineseCaptionsRenderAndPictureOpacityShows)
{
    ASSERT_TRUE(platform::load_window(skinned_window("skinned")));
    // Counts the label widget's pixels that differ from 0; seven characters at size 20 ink well
    // over 50.
    const int seven_characters = hooks::pixels_other_than("skinned", "label", 0);
    EXPECT_GT(seven_characters, 50);
    // A label draws a picture of its caption: a new caption or style must draw anew.
    platform::control("skinned", "label").set_caption(gbk("数据"));
    const int two_characters = hooks::pixels_other_than("skinned", "label", 0);
    EXPECT_LT(two_characters, seven_characters);
    platform::control("skinned", "label").set_font(platform::TextStyle{gbk("宋体"), 30});
    EXPECT_GT(hooks::pixels_other_than("skinned", "label", 0), two_characters);
    // An empty caption must draw nothing at all.
    platform::control("skinned", "label").set_caption({});
    EXPECT_EQ(hooks::pixels_other_than("skinned", "label", 0), 0);

    // pixel returns ARGB, so >> 24 is alpha: 255 before the opacity change, 0 after opacity 0.
    const std::uint32_t opaque = hooks::pixel("skinned", "picture", 50, 25);
    platform::control("skinned", "picture").set_opacity(0);
    EXPECT_EQ(hooks::pixel("skinned", "picture", 50, 25) >> 24, 0u);
    EXPECT_EQ(opaque >> 24, 255u);
}

// Pixels of a box of the window on screen that differ from the skin at 5, 60.
int inked_on_screen(int left, int top, int width, int height)
{
    // Point 5,60 is in the skin to the left of the label, which begins at x 10, so it serves as
    // the background colour. Each pixel of the box is one screen_pixel call.
    const std::uint32_t paper = hooks::screen_pixel("skinned", 5, 60);
    int count = 0;
    for (int y = top; y < top + height; ++y) {
        for (int x = left; x < left + width; ++x)
            count += hooks::screen_pixel("skinned", x, y) != paper ? 1 : 0;
    }
    return count;
}

TEST_F(RuntimeTest, ALabelShowsItsWholeCaptionWhetherOrNotItTakesInput)
{
    // The same wrapped caption twice: a label that takes no input paints only what its caption inks.
    WindowLayout window = skinned_window("skinned");
    // A caption long enough to wrap inside the 180x40 label.
    window.controls[1].caption = gbk("数据正在加载中，请稍候数据");
    // A copy of label [1] with the same caption, font and size, moved to 200,100, where no other
    // control overlaps it. Its press handler makes it take input.
    ControlLayout pressed = window.controls[1];
    pressed.name = "pressed";
    pressed.left = 200;
    pressed.top = 100;
    pressed.events.left_pressed = [] {};
    window.controls.push_back(pressed);
    ASSERT_TRUE(platform::load_window(window));
    const int passive = inked_on_screen(10, 40, 180, 40);
    EXPECT_GT(passive, 200);
    // Equal ink in both boxes shows that taking input adds nothing painted beyond the caption.
    EXPECT_EQ(passive, inked_on_screen(200, 100, 180, 40));
}

TEST_F(RuntimeTest, AWorkersCaptionReachesTheScreen)
{
    ASSERT_TRUE(platform::load_window(skinned_window("skinned")));
    const auto inked = [] { return inked_on_screen(10, 40, 180, 40); };
    EXPECT_GT(inked(), 50);
    // Each worker write reaches the screen asynchronously, hence the waits: none left for the
    // empty caption, some for two characters.
    std::thread([] { platform::control("skinned", "label").set_caption({}); }).join();
    EXPECT_TRUE(hooks::wait_until([&] { return inked() == 0; }, 10000));
    std::thread([] { platform::control("skinned", "label").set_caption(gbk("数据")); }).join();
    EXPECT_TRUE(hooks::wait_until([&] { return inked() > 20; }, 10000));
}

TEST_F(RuntimeTest, AMovingLabelShowsItsCaptionWhereItIsAndNothingWhereItWas)
{
    ASSERT_TRUE(platform::load_window(skinned_window("skinned")));
    platform::Control label = platform::control("skinned", "label");
    const int caption = inked_on_screen(10, 40, 180, 40);
    ASSERT_GT(caption, 50);
    // Waits until the box inks exactly as many pixels as the caption did at its first place.
    const auto shown_at = [&](int left, int top) {
        return hooks::wait_until([&] { return inked_on_screen(left, top, 180, 40) == caption; }, 10000);
    };

    // Down to rows of its own, then a pixel at a time along them, as the notice moves, faster than frames.
    label.set_top(200);
    EXPECT_TRUE(shown_at(10, 200));
    EXPECT_EQ(inked_on_screen(10, 40, 180, 40), 0);
    for (int left = 11; left <= 110; ++left) {
        label.set_left(left);
        // Each one-pixel move is posted for the GUI thread; running the posted events lets moves
        // come faster than frames.
        hooks::run_posted_events();
    }
    EXPECT_TRUE(shown_at(110, 200));
    // The stretch the label passed over, x 10..110, must be left clear.
    EXPECT_EQ(inked_on_screen(10, 200, 100, 40), 0);

    // Past the window's right edge it shows once the window is wide enough.
    label.set_left(420);
    EXPECT_TRUE(hooks::wait_until([&] { return inked_on_screen(110, 200, 180, 40) == 0; }, 10000));
    platform::control("skinned").set_width(640);
    EXPECT_TRUE(shown_at(420, 200));
}

// What the widgets of the skinned window's label and picture show, as a test can read them while the
// window is hidden: the label's box and how many pixels its caption inks, the picture's opacity.
struct Shown
{
    hooks::Geometry label;
    int caption_ink = 0;
    std::uint32_t picture_alpha = 0;
    // Defaulted, so equality compares box, caption ink and picture alpha together.
    bool operator==(const Shown&) const = default;
};

Shown shown_by_widgets()
{
    // Reads the widgets themselves, not the screen, so it also works while the window is hidden.
    return Shown{*hooks::widget_geometry("skinned", "label"), hooks::pixels_other_than("skinned", "label", 0),
                 hooks::pixel("skinned", "picture", 50, 25) >> 24};
}

TEST_F(RuntimeTest, AHiddenWindowsWidgetsKeepWhatTheyShowedUntilItIsShown)
{
    struct Case
    {
        const char* label;
        bool built_hidden;
    } cases[] = {{"hidden later", false}, {"built hidden", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        WindowLayout window = skinned_window("skinned");
        window.visible = !c.built_hidden;
        ASSERT_TRUE(platform::load_window(window));
        if (!c.built_hidden) {
            ASSERT_TRUE(show_skinned(platform::ShowCommand::hide));
        }
        const Shown before = shown_by_widgets();
        ASSERT_EQ(before.label, (hooks::Geometry{10, 40, 180, 40}));
        ASSERT_GT(before.caption_ink, 50);
        ASSERT_EQ(before.picture_alpha, 255u);

        // Hidden: the label moves a pixel at a time, as the notice does, a worker writes its caption and the
        // picture turns see-through; each control is asked to repaint, as the main window does every second.
        platform::Control label = platform::control("skinned", "label");
        label.set_top(200);
        // The last move leaves the label at 60,200, which the shown window must report.
        for (int left = 11; left <= 60; ++left) {
            label.set_left(left);
            hooks::run_posted_events();
        }
        std::thread([] { platform::control("skinned", "label").set_caption(gbk("数据")); }).join();
        platform::control("skinned", "picture").set_opacity(0);
        for (const char* name : {"label", "picture", "button"})
            platform::refresh_window(platform::window_handle("skinned", name));
        hooks::run_events_for(20);
        EXPECT_EQ(shown_by_widgets(), before) << "a hidden window's widgets follow no write";

        ASSERT_TRUE(show_skinned(platform::ShowCommand::normal));
        // After showing, every write made while hidden applies: the new box, the shorter caption
        // (less ink than seven characters) and alpha 0.
        const Shown after = shown_by_widgets();
        EXPECT_EQ(after.label, (hooks::Geometry{60, 200, 180, 40}));
        EXPECT_GT(after.caption_ink, 20);
        EXPECT_LT(after.caption_ink, before.caption_ink);
        EXPECT_EQ(after.picture_alpha, 0u);
        // And the screen shows it: nothing left where the label was, its new caption where it is.
        EXPECT_EQ(inked_on_screen(10, 40, 180, 40), 0);
        EXPECT_GT(inked_on_screen(60, 200, 180, 40), 20);
        platform::destroy_window("skinned");
    }
}

TEST_F(RuntimeTest, AnOpaquePictureHidesWhatLiesBelowOnlyAtFullOpacity)
{
    WindowLayout window = skinned_window("skinned");
    // With an image, the picture covers pixel 250,65 of the window, inside its box 200..300 x
    // 40..90.
    window.controls[2].picture = "notice_strip.png";
    ASSERT_TRUE(platform::load_window(window));
    platform::Control picture = platform::control("skinned", "picture");
    const auto window_pixel = [] { return hooks::screen_pixel("skinned", 250, 65); };
    const std::uint32_t strip = window_pixel();
    picture.set_opacity(0);
    const std::uint32_t skin = window_pixel();
    ASSERT_NE(strip, skin);

    // Part picture, part the skin below it.
    picture.set_opacity(100);
    const std::uint32_t blended = window_pixel();
    for (const int shift : {0, 8, 16}) {
        const auto channel = [shift](std::uint32_t argb) { return static_cast<int>((argb >> shift) & 0xff); };
        // Shifts 0, 8 and 16 are blue, green and red of ARGB. At opacity 100 each channel is
        // strip*100/255 + skin*155/255, within 2. Example: strip 255, skin 0 gives 100.
        EXPECT_NEAR(channel(blended), (channel(strip) * 100 + channel(skin) * 155) / 255, 2) << shift;
    }
    picture.set_opacity(255);
    // Only at full opacity is the strip's pixel shown exactly.
    EXPECT_EQ(window_pixel(), strip);
}

TEST_F(RuntimeTest, EditBoxTextIsItsCaptionBothWays)
{
    int presses = 0;
    WindowLayout window = skinned_window("skinned");
    window.controls[5].events.left_pressed = [&] { ++presses; };
    ASSERT_TRUE(platform::load_window(window));
    auto* edit = top_level("skinned")->findChild<QLineEdit*>("edit");
    ASSERT_NE(edit, nullptr);

    // Text typed into the QLineEdit reads back as the control's caption in the runtime's encoding.
    edit->setText(QString::fromUtf8("连衣裙"));
    EXPECT_EQ(platform::control("skinned", "edit").caption(), gbk("连衣裙"));
    // The worker's write reaches the widget asynchronously, so the test waits for it.
    std::thread([] { platform::control("skinned", "edit").set_caption("abc"); }).join();
    EXPECT_TRUE(hooks::wait_until([&] { return edit->text() == "abc"; }, 10000));

    hooks::left_press("skinned", "edit", 5, 5);
    EXPECT_EQ(presses, 1);
}

TEST_F(RuntimeTest, DealListOfAWindowReportsPressesOnItsCards)
{
    std::vector<std::pair<int, int>> clicks;
    WindowLayout window = skinned_window("skinned");
    ControlLayout list = control(ControlKind::icon_list_box, "list", 5, 40, 390, 250);
    // Cards are 90x120. The presses at x 95 + 10 below aim 10 pixels into the second card.
    list.cell_width = 90;
    list.cell_height = 120;
    list.events.card_clicked = [&](int card, int element) { clicks.emplace_back(card, element); };
    window.controls.push_back(list);
    ASSERT_TRUE(platform::load_window(window));

    const auto deals = platform::deal_list("skinned", "list");
    ASSERT_NE(deals, nullptr);
    // A control that is not an icon list has no deal list.
    EXPECT_EQ(platform::deal_list("skinned", "label"), nullptr);
    EXPECT_EQ(deals->cell_width(), 90);
    // Template element 2 covers 5,5 to 85,25 within each card.
    deals->add_template_element(2, platform::ElementKind::text, 5, 5, 80, 20, false);
    // Cards and text are written against the generation that delete_all returns.
    const auto generation = deals->delete_all();
    deals->append_card(generation);
    deals->append_card(generation);
    deals->set_text(generation, 2, 2, gbk("连衣裙"));

    hooks::left_press("skinned", "list", 95 + 10, 10);
    hooks::left_press("skinned", "list", 95 + 10, 100);
    // The press at 10,10 of the second card hits element 2 and reports card 2. The press at 10,100
    // hits no element and reports element 0.
    EXPECT_EQ(clicks, (std::vector<std::pair<int, int>>{{2, 2}, {2, 0}}));
}

TEST_F(RuntimeTest, PopupFromAWorkerHoldsTheWorkerUntilItCloses)
{
    std::vector<hooks::DialogSeen> seen;
    // let_run records the dialog and lets it show normally.
    hooks::set_dialog_observer([&](const hooks::DialogSeen& dialog) {
        seen.push_back(dialog);
        return hooks::DialogResponse::let_run;
    });
    std::atomic<bool> returned{false};
    std::thread worker([&] {
        platform::popup(gbk("提示："), gbk("数据加载完毕~"), 0);
        returned = true;
    });
    ASSERT_TRUE(hooks::wait_until([&] { return open_popup() != nullptr; }, 10000));
    // 50 ms of events with the popup up; the worker must still be blocked.
    hooks::run_events_for(50);
    EXPECT_FALSE(returned);
    open_popup()->close();
    EXPECT_TRUE(hooks::wait_until([&] { return returned.load(); }, 10000));
    worker.join();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].title, gbk("提示："));
    EXPECT_EQ(seen[0].text, gbk("数据加载完毕~"));
}

TEST_F(RuntimeTest, PopupWithDisplayTimeClosesItselfWhileEventsRun)
{
    ASSERT_TRUE(platform::load_window(skinned_window("skinned")));
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(5);
    const auto start = std::chrono::steady_clock::now();
    // With a display time of 100 ms the popup closes itself. The call takes at least that long and
    // keeps running events, so the 5 ms ticker counts.
    platform::popup("t", "x", 100);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
    // Events keep running while the popup waits (how many ticks depends on the machine's load).
    EXPECT_GT(ticks, 0);
    EXPECT_EQ(open_popup(), nullptr);

    // close_now makes every later dialog close as soon as it is shown.
    hooks::set_dialog_observer([](const hooks::DialogSeen&) { return hooks::DialogResponse::close_now; });
    // A popup without display time waits for the user: one left open is closed here after a while, so
    // that the test fails instead of hanging.
    bool left_open = false;
    // If a popup were left open, this timer closes it after 2 s and sets left_open, so the test
    // fails instead of hanging.
    QTimer rescue;
    rescue.setSingleShot(true);
    QObject::connect(&rescue, &QTimer::timeout, [&] {
        if (QDialog* popup = open_popup()) {
            left_open = true;
            popup->close();
        }
    });
    rescue.start(2000);
    platform::popup("t", "x", 0);
    EXPECT_FALSE(left_open) << "a popup the observer closes at once returns at once";
}

TEST_F(RuntimeTest, MessageBoxIsAnsweredThroughTheObserver)
{
    struct Case
    {
        hooks::DialogResponse response;
        platform::MessageBoxAnswer answer;
    } cases[] = {{hooks::DialogResponse::answer_yes, platform::MessageBoxAnswer::yes},
                 {hooks::DialogResponse::answer_no, platform::MessageBoxAnswer::no}};
    for (const Case& c : cases) {
        hooks::DialogSeen seen;
        hooks::set_dialog_observer([&](const hooks::DialogSeen& dialog) {
            seen = dialog;
            return c.response;
        });
        EXPECT_EQ(platform::message_box(gbk("有新版本是否更新？ \r\n"), platform::MessageBoxStyle::yes_no), c.answer);
        EXPECT_EQ(seen.kind, hooks::DialogKind::message_box);
        // The title is the runtime's own and is not passed by the caller.
        EXPECT_EQ(seen.title, gbk("信息："));
        EXPECT_EQ(seen.text, gbk("有新版本是否更新？ \r\n"));
    }
}

// Clicks `caption` through the window of the next dialog shown, and keeps where the dialog and the button
// were on the screen. A dialog the click did not close is closed after a while, so that the test fails
// instead of hanging.
class DialogClicker
{
public:
    // message_box and popup block the test thread while running events, so this acts from timers.
    // It polls every 10 ms and is built before the blocking call.
    explicit DialogClicker(const QString& caption)
    {
        QObject::connect(&poll_, &QTimer::timeout, [this, caption] {
            QDialog* dialog = open_popup();
            // After one click it does nothing more, so the next dialog of the same case is left
            // alone.
            if (clicked_ || !dialog)
                return;
            for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
                if (button->text() != caption || !button->isVisible())
                    continue;
                clicked_ = true;
                dialog_ = dialog->frameGeometry();
                // Recorded in screen coordinates before the click closes the dialog, for the fit
                // checks afterwards.
                button_ = QRect(button->mapToGlobal(QPoint(0, 0)), button->size());
                // Clicks the button's centre, mapped into the dialog's coordinates, through the
                // dialog's native window.
                QTest::mouseClick(dialog->windowHandle(), Qt::LeftButton, {},
                                  button->mapTo(dialog, button->rect().center()));
                return;
            }
        });
        poll_.start(10);
        QObject::connect(&rescue_, &QTimer::timeout, [this] {
            if (QDialog* dialog = open_popup()) {
                rescued_ = true;
                // After 20 s the dialog is rejected and rescued_ set; clicked() then reports
                // false.
                dialog->reject();
            }
        });
        rescue_.setSingleShot(true);
        rescue_.start(20000);
    }

    bool clicked() const { return clicked_ && !rescued_; }
    QRect dialog() const { return dialog_; }
    QRect button() const { return button_; }

private:
    QTimer poll_;
    QTimer rescue_;
    bool clicked_ = false;
    bool rescued_ = false;
    QRect dialog_;
    QRect button_;
};

TEST_F(RuntimeTest, DialogsOfAnyTextFitTheScreenAndAreAnsweredWithTheMouse)
{
    // 2000 numbered lines: far taller than any screen.
    QString many_lines = QStringLiteral("有新版本是否更新？ \r\n");
    for (int line = 1; line <= 2000; ++line)
        many_lines += QStringLiteral("第%1行：修复了若干问题\r\n").arg(line);
    QString long_text;
    for (int sentence = 0; sentence < 2000; ++sentence)
        long_text += QStringLiteral("新版本修复了若干问题，also some words in between. ");
    // One 20000-character word with nowhere to wrap.
    const QString long_word(20000, QLatin1Char('a'));
    struct Case
    {
        const char* label;
        QString text;
        bool popup;
        const char* button;
        platform::MessageBoxAnswer answer;
    };
    using enum platform::MessageBoxAnswer;
    const Case cases[] = {
        {"a short question, yes", QStringLiteral("有新版本是否更新？ \r\n修复"), false, "是(&Y)", yes},
        {"many lines, yes", many_lines, false, "是(&Y)", yes},
        {"many lines, no", many_lines, false, "否(&N)", no},
        {"a long text of long lines, yes", long_text, false, "是(&Y)", yes},
        {"one long word, no", long_word, false, "否(&N)", no},
        {"a popup of many lines", many_lines, true, "确定", ok},
        {"a popup of one long word", long_word, true, "确定", ok},
    };
    // Available geometry excludes areas the desktop reserves, so every dialog must lie inside it.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        DialogClicker clicker(QString::fromUtf8(c.button));
        // The two-argument popup uses the default display time and waits for the click on its
        // button.
        if (c.popup)
            platform::popup(gbk("有新版本 :"), platform::to_gbk(c.text));
        else
            EXPECT_EQ(platform::message_box(platform::to_gbk(c.text), platform::MessageBoxStyle::yes_no), c.answer);
        EXPECT_TRUE(clicker.clicked()) << "the click on the button closed the dialog";
        const auto shown = [](QRect r) {
            return std::to_string(r.width()) + "x" + std::to_string(r.height()) + " at " + std::to_string(r.x()) + "," +
                   std::to_string(r.y());
        };
        EXPECT_TRUE(screen.contains(clicker.dialog())) << shown(clicker.dialog()) << " on " << shown(screen);
        EXPECT_TRUE(clicker.dialog().contains(clicker.button())) << shown(clicker.button());
    }
}

TEST_F(RuntimeTest, TrayIconEventsReachTheWindowAndGoWithIt)
{
    using enum platform::TrayEvent;
    std::vector<platform::TrayEvent> events;
    WindowLayout window = skinned_window("main");
    window.tray_event = [&](platform::TrayEvent event) { events.push_back(event); };
    ASSERT_TRUE(platform::load_window(window));
    EXPECT_FALSE(hooks::tray_icon_present("main"));
    // Setting the icon twice in a row must still leave one icon present.
    platform::set_tray_icon("main", platform::read_asset("quvanto.ico"), "Quvanto");
    platform::set_tray_icon("main", platform::read_asset("quvanto.ico"), "Quvanto");
    EXPECT_TRUE(hooks::tray_icon_present("main"));
    for (platform::TrayEvent event : {left_button_released, double_click, context})
        hooks::simulate_tray_event("main", event);
    EXPECT_EQ(events, (std::vector<platform::TrayEvent>{left_button_released, double_click, context}));

    platform::show_window_async(platform::window_handle("main"), platform::ShowCommand::hide);
    EXPECT_TRUE(hooks::wait_until([] { return !hooks::window_visible("main"); }, 10000));
    // A hidden window still counts as a program window.
    EXPECT_EQ(hooks::program_window_count(), 1);
    platform::show_window_async(platform::window_handle("main"), platform::ShowCommand::normal);
    EXPECT_TRUE(hooks::wait_until([] { return hooks::window_visible("main"); }, 10000));

    platform::destroy_window("main");
    // Destroying the window removes its tray icon.
    EXPECT_FALSE(hooks::tray_icon_present("main"));
}

TEST_F(RuntimeTest, DesktopServices)
{
    // A known asset is read whole.
    EXPECT_EQ(platform::read_asset("quvanto.ico").size(), 43322u);
    EXPECT_TRUE(platform::read_asset("no_such_picture.png").empty());
    // A missing asset and a path leading out of the asset folder both read as empty.
    EXPECT_TRUE(platform::read_asset("../CMakeLists.txt").empty());

    const platform::DisplayMode screen = platform::query_display_mode();
    EXPECT_GT(screen.width, 0);
    // The override replaces what the screen reports until it is cleared with nullopt.
    hooks::override_display_mode(platform::DisplayMode{32, 1360, 768, 60});
    EXPECT_EQ(platform::query_display_mode().width, 1360);
    hooks::override_display_mode(std::nullopt);
    EXPECT_EQ(platform::query_display_mode().width, screen.width);

    EXPECT_GT(platform::current_process_id(), 0);
    // Never a process group.
    EXPECT_FALSE(platform::terminate_process(0));
    // Neither 0 nor -1 is a single process, so both requests must fail.
    EXPECT_FALSE(platform::terminate_process(-1));
}

} // namespace
