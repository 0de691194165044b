// The loading window's hand-over, the compact layout, the scrolling update-time line and the version
// check, on the real windows.
#include "app/compact_layout.h"
#include "app/loading_window.h"
#include "app/main_window_layout.h"
#include "catalogue/main_window_names.h"
#include "catalogue/program_state.h"
#include "net/data_host.h"
#include "platform/deal_list/deal_list.h"
#include "platform/gui/control.h"
#include "platform/runtime/runtime.h"
#include "platform/testing/testing.h"
#include "tests/support/hostile_http_server.h"
#include "tests/support/loopback_data_host.h"
#include "tests/support/stub_opener.h"
#include "updates/hit_counter.h"
#include "updates/notice_line.h"
#include "updates/version_check.h"

#include <gtest/gtest.h>

#include <build_settings.h>

#include <chrono>
#include <vector>

namespace {

using platform::Text;
using quvanto::names::loading_window;
using quvanto::names::main_window;
namespace testing_api = platform::testing;

// Only the width varies between tests; the other display mode fields stay fixed.
platform::DisplayMode screen_of_width(int width)
{
    return platform::DisplayMode{24, static_cast<std::uint16_t>(width), 768, 60};
}

// Each test gets a fresh ProgramState installed as the program's, a 1920-wide display that selects
// the normal layout, and a main window whose start sequence does not run. TearDown undoes each of
// these and also destroys the loading window that some tests create.
class StartUpTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        state_ = std::make_shared<quvanto::ProgramState>();
        quvanto::set_program_state(state_);
        testing_api::override_display_mode(screen_of_width(1920));
        platform::WindowLayout layout = quvanto::main_window_layout();
        layout.created = nullptr; // no start sequence: these tests play its steps themselves
        ASSERT_TRUE(platform::load_window(layout));
    }

    void TearDown() override
    {
        testing_api::set_dialog_observer(nullptr);
        testing_api::override_display_mode(std::nullopt);
        platform::destroy_window(loading_window);
        platform::destroy_window(main_window);
        quvanto::set_program_state(nullptr);
    }

    std::shared_ptr<quvanto::ProgramState> state_;
};

// The hand-over happens only when an update time is known and the text after the "数据正在加载中：" marker
// is exactly "100%". Without an update time the shown text stays "0%", even when the progress
// reads 100%.
TEST_F(StartUpTest, LoadingWindowHandsOverAtExactlyOneHundredPercent)
{
    struct Case
    {
        const char* label;
        Text data_time;
        Text progress;
        Text shown;
        bool hands_over;
    };
    const Case cases[] = {
        {"update time not known yet", "", "数据正在加载中：100%", "0%", false},
        {"fill still running", "2016-12-05", "数据正在加载中：99%", "99%", false},
        {"blank before the percent sign", "2016-12-05", "数据正在加载中：100 %", "100 %", false},
        {"decimals", "2016-12-05", "数据正在加载中：100.0%", "100.0%", false},
        {"no marker in the progress text", "2016-12-05", "100%", "%", false},
        {"done", "2016-12-05", "数据正在加载中：100%", "100%", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Loaded afresh in every case because a hand-over destroys it. Cases without a hand-over
        // destroy it themselves at the end.
        ASSERT_TRUE(platform::load_window(quvanto::loading_window_layout()));
        state_->data_time.set(c.data_time);
        platform::control(main_window, quvanto::names::progress_label).set_caption(c.progress);

        // One tick copies the progress and tests it.
        quvanto::update_loading_window();

        // The loading window exists exactly when it has not handed over.
        EXPECT_EQ(platform::window_exists(loading_window), !c.hands_over);
        if (c.hands_over) {
            EXPECT_TRUE(testing_api::wait_until([] { return testing_api::window_visible(main_window); }, 10000));
        } else {
            EXPECT_EQ(platform::control(loading_window, "标签EX1").caption(), c.shown);
            // While it waits, the timer keeps ticking every 100 ms.
            EXPECT_EQ(platform::control(loading_window, "时钟1").timer_period(), 100);
            EXPECT_FALSE(testing_api::window_visible(main_window));
            if (!c.data_time.empty()) {
                // The update time appears on the second label after a fixed heading and a line
                // break.
                EXPECT_EQ(platform::control(loading_window, "标签EX2").caption(),
                          "活动数据更新时间：\r\n" + c.data_time);
            }
            platform::destroy_window(loading_window);
        }
    }
}

class ScreenWidthTest : public StartUpTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(ScreenWidthTest, NarrowScreensGetTheCompactLayout)
{
    // Widths up to and including 1360 are compact, and so is the unreadable width 0.
    const bool compact = GetParam() <= 1360;
    testing_api::override_display_mode(screen_of_width(GetParam()));
    // Loading this window is what sets compact_layout and resizes the main window, so the display
    // override above has to come first.
    ASSERT_TRUE(platform::load_window(quvanto::loading_window_layout()));
    EXPECT_EQ(state_->compact_layout, compact);
    const auto window = testing_api::widget_geometry(main_window);
    ASSERT_TRUE(window.has_value());
    const auto deal_list = platform::deal_list(main_window, quvanto::names::deal_list);
    ASSERT_TRUE(deal_list);
    if (!compact) {
        // Normal layout: window 1065 by 842 and cells 255 by 323. Compact layout: window 826 by
        // 708 and cells 190 by 265.
        EXPECT_EQ(window->width, 1065);
        EXPECT_EQ(window->height, 842);
        EXPECT_EQ(deal_list->cell_width(), 255);
        EXPECT_EQ(deal_list->cell_height(), 323);
        return;
    }
    EXPECT_EQ(window->width, 826);
    EXPECT_EQ(window->height, 708);
    EXPECT_EQ(deal_list->cell_width(), 190);
    EXPECT_EQ(deal_list->cell_height(), 265);
}

// An unreadable display mode reads as width 0: compact.
INSTANTIATE_TEST_SUITE_P(Widths, ScreenWidthTest, ::testing::Values(1360, 1361, 0));

TEST_F(StartUpTest, NoticeLineComesBackInAtTheRightEdge)
{
    platform::Control label = platform::control(main_window, quvanto::names::notice_label);
    label.set_left(10);
    // Each call moves the line one pixel left, so 10 becomes 9.
    quvanto::scroll_notice(main_window, quvanto::names::notice_label);
    EXPECT_EQ(label.left(), 9);

    label.set_left(-408);
    // At -408 the line wraps to the window width minus one: 1065 − 1 = 1064 here, and 826 − 1 =
    // 825 after the compact layout.
    quvanto::scroll_notice(main_window, quvanto::names::notice_label);
    EXPECT_EQ(label.left(), 1064);

    quvanto::apply_compact_layout();
    label.set_left(-408);
    quvanto::scroll_notice(main_window, quvanto::names::notice_label);
    EXPECT_EQ(label.left(), 825);
}

// One dialog as the observer saw it. The defaulted == lets whole vectors of dialogs be compared,
// and operator<< below lets gtest print them.
struct Dialog
{
    testing_api::DialogKind kind;
    Text title;
    Text text;
    int display_ms;
    bool operator==(const Dialog&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Dialog& dialog)
{
    return out << (dialog.kind == testing_api::DialogKind::popup ? "popup" : "message box") << " [" << dialog.title
               << "] [" << dialog.text << "] " << dialog.display_ms;
}

class VersionCheckTest : public StartUpTest
{
protected:
    // Serves a version file, runs the check answering any question with `answer`, and keeps what it saw.
    quvanto::VersionCheckOutcome check(const Text& version_file,
                                       testing_api::DialogResponse answer = testing_api::DialogResponse::answer_no)
    {
        host_.serve_data_file("quvanto.dat", version_file);
        testing_api::set_dialog_observer([this, answer](const testing_api::DialogSeen& seen) {
            dialogs_.push_back({seen.kind, seen.title, seen.text, seen.display_ms});
            return seen.kind == testing_api::DialogKind::message_box ? answer : testing_api::DialogResponse::close_now;
        });
        return quvanto::check_version_and_notice();
    }

    quvanto::testing::LoopbackDataHost host_;
    // Records the links the program asks to open, so no browser starts.
    quvanto::testing::StubOpener opener_;
    std::vector<Dialog> dialogs_;
};

const Text address = "http://127.0.0.1:1/update.html";

// The question the program asks: fixed text, a line break and then the update notes, shown with
// display time 0.
Dialog question(const Text& notes)
{
    return {testing_api::DialogKind::message_box, "信息：", "有新版本是否更新？ \r\n" + notes, 0};
}

// 20161205 matches the current version, as the forced popup below shows, so even a forced flag and
// an address ask nothing.
TEST_F(VersionCheckTest, SameVersionAsksNothing)
{
    const auto outcome = check("最新版本[20161205]是否强制更新[是]更新地址[" + address + "]");
    EXPECT_EQ(outcome, quvanto::VersionCheckOutcome::start_goes_on);
    EXPECT_TRUE(dialogs_.empty());
    EXPECT_TRUE(opener_.links().empty());
}

// 20150101 is older than the current version, yet it still brings the question. The notice popup,
// shown for 5000 ms, comes before it, and answering yes opens the address.
TEST_F(VersionCheckTest, NoticeComesFirstThenTheQuestion)
{
    const auto outcome = check("公告[今天有新活动]最新版本[20150101]更新内容[修复]更新地址[" + address + "]",
                               testing_api::DialogResponse::answer_yes);
    EXPECT_EQ(outcome, quvanto::VersionCheckOutcome::start_goes_on);
    const std::vector<Dialog> expected = {{testing_api::DialogKind::popup, "公告 :", "今天有新活动", 5000},
                                          question("修复")};
    EXPECT_EQ(dialogs_, expected);
    EXPECT_EQ(opener_.wait_for_links(1), std::vector<Text>{address});
}

TEST_F(VersionCheckTest, AnsweringNoOpensNothing)
{
    // With no update notes the question text ends right after the line break; answering no leaves
    // the window open and opens nothing.
    const auto outcome = check("最新版本[20170101]更新地址[" + address + "]");
    EXPECT_EQ(outcome, quvanto::VersionCheckOutcome::start_goes_on);
    EXPECT_EQ(dialogs_, std::vector<Dialog>{question("")});
    EXPECT_TRUE(platform::window_exists(main_window));
    EXPECT_TRUE(opener_.links().empty());
}

TEST_F(VersionCheckTest, OnlyExactlyYesForcesTheUpdate)
{
    // A trailing blank, "否" and an empty value all fall back to the ordinary question; only the
    // exact value "是" forces the update.
    for (const Text& forced : {Text("是 "), Text("否"), Text("")}) {
        SCOPED_TRACE(forced);
        dialogs_.clear();
        check("最新版本[20170101]更新内容[新]是否强制更新[" + forced + "]");
        EXPECT_EQ(dialogs_, std::vector<Dialog>{question("新")});
    }
}

TEST_F(VersionCheckTest, ForcedUpdateOpensTheAddressAndEndsTheProgram)
{
    // A forced update asks no question. It shows a popup naming the current and latest versions
    // with the notes, opens the address, and reports program_ended.
    const auto outcome = check("最新版本[20170101]更新内容[新功能]是否强制更新[是]更新地址[" + address + "]");
    EXPECT_EQ(outcome, quvanto::VersionCheckOutcome::program_ended);
    const Dialog forced = {testing_api::DialogKind::popup,
                           "有新版本 :", "当前版本为:20161205\r\n，最新版本：20170101\r\n新功能", 0};
    EXPECT_EQ(dialogs_, std::vector<Dialog>{forced});
    EXPECT_EQ(opener_.wait_for_links(1), std::vector<Text>{address});
}

// For a field with limit L, L−2 'a' followed by the two-byte 新 is exactly L bytes and is kept.
// With L−1 'a' followed by 新版, the cut would fall inside 新, so only the L−1 'a' remain.
TEST(VersionInfo, ShownTextsAreCutToTheirLimitsAndTheRestKeptWhole)
{
    namespace limits = quvanto::version_text_limits;
    using quvanto::VersionInfo;
    struct Case
    {
        const char* tag;
        std::size_t limit; // 0: kept whole
        Text VersionInfo::*field;
    };
    const Case cases[] = {
        {"最新版本[", limits::latest_version, &VersionInfo::latest_version},
        {"更新内容[", limits::update_notes, &VersionInfo::update_notes},
        {"公告[", limits::notice, &VersionInfo::notice},
        {"是否强制更新[", 0, &VersionInfo::forced_update},
        {"更新地址[", 0, &VersionInfo::update_address},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        if (c.limit == 0) {
            const Text whole = "http://u/" + Text(100'000, 'x');
            // EXPECT_TRUE on == keeps the 100,009-byte value out of any failure message.
            EXPECT_TRUE(quvanto::cut_version_info(c.tag + whole + "]").*c.field == whole);
            continue;
        }
        const Text fits = Text(c.limit - 2, 'a') + "新";
        EXPECT_EQ(quvanto::cut_version_info(c.tag + fits + "]").*c.field, fits);
        const Text across = Text(c.limit - 1, 'a') + "新版";
        EXPECT_EQ(quvanto::cut_version_info(c.tag + across + "]").*c.field, Text(c.limit - 1, 'a'));
    }
}

TEST_F(VersionCheckTest, LongUpdateNotesReachTheQuestionCut)
{
    // 240,000 characters on 60,000 lines, within the version file's size limit.
    Text notes;
    for (int line = 0; line < 60'000; ++line)
        notes += "新功能\r\n";
    check("最新版本[20170101]更新内容[" + notes + "]更新地址[" + address + "]");
    ASSERT_EQ(dialogs_.size(), 1u);
    // The question shows the notes cut to update_notes bytes, not the whole text.
    const Text cut_notes = notes.substr(0, quvanto::version_text_limits::update_notes);
    // Sizes first: a failure must not print megabytes.
    EXPECT_EQ(dialogs_[0].text.size(), question(cut_notes).text.size());
    EXPECT_TRUE(dialogs_[0] == question(cut_notes));
}

TEST_F(VersionCheckTest, UnreachableHostShowsNothing)
{
    // The file would ask a forced update; unreachable, it is never read.
    host_.go_down();
    // Nothing is ever read, so the start goes on with no dialog and the window stays.
    const auto outcome = check("公告[今天有新活动]最新版本[20170101]是否强制更新[是]更新地址[" + address + "]");
    EXPECT_EQ(outcome, quvanto::VersionCheckOutcome::start_goes_on);
    EXPECT_TRUE(dialogs_.empty());
    EXPECT_TRUE(platform::window_exists(main_window));
}

TEST_F(VersionCheckTest, HostileHostsHoldTheStartOnlyUntilTheirTimeLimit)
{
    using quvanto::testing::HostileHttpServer;
    using Behaviour = HostileHttpServer::Behaviour;
    // Half a second per request keeps every behaviour quick. The counter URL and the cap are
    // restored after the loop.
    testing_api::cap_request_time_limits(std::chrono::milliseconds(500));
    testing_api::set_dialog_observer([this](const testing_api::DialogSeen& seen) {
        dialogs_.push_back({seen.kind, seen.title, seen.text, seen.display_ms});
        return testing_api::DialogResponse::close_now;
    });
    for (const Behaviour behaviour : HostileHttpServer::every_behaviour) {
        SCOPED_TRACE(describe(behaviour));
        HostileHttpServer data_host(behaviour);
        HostileHttpServer counter(behaviour);
        quvanto::set_data_host_url(data_host.url("/"));
        quvanto::set_counter_url(counter.url("/count/count.asp?id=1&sx=1&ys=43"));
        const auto start = std::chrono::steady_clock::now();

        EXPECT_EQ(quvanto::check_version_and_notice(), quvanto::VersionCheckOutcome::start_goes_on);
        quvanto::report_start_to_hit_counter();

        // Generous against a loaded machine, far below what the hosts would hold the start for.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
        // Exactly one connection to each server: neither the version check nor the hit counter
        // makes a second attempt after its first fails.
        EXPECT_EQ(data_host.connections(), 1);
        EXPECT_EQ(counter.connections(), 1);
        EXPECT_TRUE(dialogs_.empty()) << "a failed download shows nothing";
        EXPECT_TRUE(platform::window_exists(main_window));
    }
    quvanto::set_counter_url(build_settings::counter_url);
    testing_api::cap_request_time_limits(std::nullopt);
}

} // namespace
