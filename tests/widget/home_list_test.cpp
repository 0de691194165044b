/*
 * Tests the home page load through load_home_data run on a thread. load_home serves the data file
 * from the test host, sets first_load, clears the notice label and starts the load. It then waits
 * for the notice label, which the fill writes last. The checks cover the record count and stored
 * data time, the card texts, the progress label after each record, length cuts on overlong host
 * fields, a refill from the stored list on the home button, a capped deal list and a failed
 * download.
 */
#include "tests/support/catalogue_test_window.h"

#include "catalogue/deal_record.h"
#include "catalogue/home_list.h"
#include "catalogue/main_window_names.h"
#include "platform/runtime/runtime.h"
#include "platform/system/threads.h"
#include "platform/testing/testing.h"

#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quvanto::testing {
namespace {

class HomeList : public CatalogueWindowTest
{
protected:
    void load_home(const Text& payload)
    {
        host_.serve_data_file("shuju.ini", payload);
        // first_load is set so the fill runs as the first load. The tests then check that the load
        // clears it.
        state_->first_load = true;
        // Cleared so that the wait below ends only once this load has written the notice.
        platform::control(names::main_window, names::notice_label).set_caption({});
        ASSERT_TRUE(platform::run_thread(load_home_data));
        // Of what the tests read, the fill writes the notice last.
        ASSERT_TRUE(wait_for([&] { return !caption(names::notice_label).empty(); }));
    }
};

TEST_F(HomeList, FirstLoadFillsTheHomePage)
{
    // Three records followed by "end". Only the second record carries an update time.
    load_home("商品名字[一]商品链接[http://s/1~]|商品名字[二]更新[2016-12-05 10:00]优惠券链接[http://c/2~]|"
              "商品名字[三]|end");

    // record_count leaves out "end", while the stored home list keeps it, hence 3 against 4.
    EXPECT_EQ(state_->record_count, 3);
    // The data time is taken from the update field, even though it sits in the second record.
    EXPECT_EQ(state_->data_time.get(), "2016-12-05 10:00");
    EXPECT_EQ(state_->home_records.get()->size(), 4u);
    // The home fill puts a shorter prefix before the shop link than the category fills do. A card
    // with no shop link keeps that prefix alone.
    EXPECT_EQ(all_card_texts(), (std::vector<std::vector<Text>>{{"", "一", "", "哦http://s/1~", "无", "", ""},
                                                                {"", "二", "", "哦", "哦http://c/2~", "", ""},
                                                                {"", "三", "", "哦", "无", "", ""}}));
    EXPECT_EQ(caption(names::progress_label), "数据正在加载中：100%");
    EXPECT_EQ(caption(names::page_label), "1/1");
    EXPECT_EQ(caption(names::notice_label), "数据更新时间：2016-12-05 10:00");
    // The notice timer is left running with a period of 10.
    EXPECT_EQ(platform::control(names::main_window, names::notice_timer).timer_period(), 10);
    EXPECT_FALSE(state_->first_load);
    EXPECT_EQ(platform::control(names::main_window, names::marker_bar).left(),
              platform::control(names::main_window, names::home_button).left());
}

TEST_F(HomeList, AHostsOverlongNameAndUpdateTimeAreCutBeforeTheyAreShown)
{
    // Far past their limits, yet small enough for a sanitizer build to serve and decode in a moment.
    const Text name(200'000, 'n');
    const Text update_time(100'000, 't');
    load_home("商品名字[" + name + "]商品链接[http://s/1~]|更新[" + update_time + "]|end");

    // Sizes first: a failure must not print megabytes.
    const std::vector<std::vector<Text>> cards = all_card_texts();
    // Two cards: the record that holds only an update field still lays a card.
    ASSERT_EQ(cards.size(), 2u);
    // The name is cut to shown_field_limits::name elements of Text. The shop link after it is
    // unchanged.
    EXPECT_EQ(cards[0][1].size(), shown_field_limits::name);
    EXPECT_TRUE(cards[0][1] == Text(shown_field_limits::name, 'n'));
    EXPECT_EQ(cards[0][3], "哦http://s/1~");
    const Text notice = caption(names::notice_label);
    // The notice is its fixed prefix followed by the data time cut to longest_data_time. The
    // stored data time is cut the same way.
    EXPECT_EQ(notice.size(), Text("数据更新时间：").size() + longest_data_time);
    EXPECT_TRUE(notice == "数据更新时间：" + Text(longest_data_time, 't'));
    EXPECT_TRUE(state_->data_time.get() == Text(longest_data_time, 't'));
}

TEST_F(HomeList, ProgressLabelShowsEveryRoundedPercentage)
{
    struct Case
    {
        int records;
        // Record number and the percentage the label shows after it; every record writes the label once.
        std::vector<std::pair<int, int>> shown;
    };
    // Each percentage is record * 100 / count, rounded with halves going up. For example, 1/8 is
    // 12.5, which shows 13; 1/200 is 0.5, which shows 1; 29/200 is 14.5, which shows 15; and
    // 199/200 is 99.5, which already shows 100.
    const Case cases[] = {
        {3, {{1, 33}, {2, 67}, {3, 100}}},
        {8, {{1, 13}, {2, 25}, {3, 38}, {4, 50}, {5, 63}, {6, 75}, {7, 88}, {8, 100}}},
        {200, {{1, 1}, {3, 2}, {29, 15}, {199, 100}, {200, 100}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.records) + " records");
        std::mutex mutex;
        std::vector<Text> written;
        const platform::WindowHandle label = platform::window_handle(names::main_window, names::progress_label);
        // The observer may run on the loading thread, so every write to written goes through the
        // mutex.
        platform::testing::set_caption_observer([&](platform::WindowHandle control, const Text& caption) {
            std::lock_guard lock(mutex);
            if (control == label)
                written.push_back(caption);
        });
        Text file;
        for (int record = 1; record <= c.records; ++record)
            file += "商品名字[" + std::to_string(record) + "]|";
        load_home(file + "end");
        // The observer is removed before written is read, so no later caption lands in it.
        platform::testing::set_caption_observer({});

        std::lock_guard lock(mutex);
        // The label is written once per record and never for "end". With 200 records, there are
        // 200 writes.
        ASSERT_EQ(written.size(), static_cast<std::size_t>(c.records));
        for (const auto& [record, percent] : c.shown)
            EXPECT_EQ(written[record - 1], "数据正在加载中：" + std::to_string(percent) + "%") << "record " << record;
    }
}

TEST_F(HomeList, HomeClickRefillsFromTheStoredList)
{
    load_home("商品名字[一]|商品名字[二]|end");
    state_->records(CategoryKey::menswear).replace({"商品名字[男]", "end"});
    platform::control(names::main_window, names::page_label).set_caption({});
    ASSERT_TRUE(platform::testing::click(names::main_window, "男装_按钮"));
    // The menswear list holds one record plus "end", so one card shows that its fill has run.
    ASSERT_TRUE(wait_for([&] { return deal_list()->card_count() == 1 && page_label_written(); }));

    platform::control(names::main_window, names::page_label).set_caption({});
    ASSERT_TRUE(platform::testing::click(names::main_window, names::home_button));
    ASSERT_TRUE(wait_for([&] { return page_label_written(); }));
    EXPECT_EQ(deal_list()->card_count(), 2);
    // Only one hit on the file: the home button refills from the list stored by the first load and
    // does not download again.
    EXPECT_EQ(host_.server().hits("/shuju.ini"), 1);
    EXPECT_EQ(platform::control(names::main_window, names::marker_bar).left(),
              platform::control(names::main_window, names::home_button).left());
}

TEST_F(HomeList, AFullDealListStillFinishesTheHomeFill)
{
    // With the deal list capped at two cards, four records lay only two. The fill must still write
    // the page label and notice and clear first_load.
    platform::testing::cap_deal_list_cards(2);
    platform::control(names::main_window, names::page_label).set_caption({});
    load_home("商品名字[一]更新[now]|商品名字[二]|商品名字[三]|商品名字[四]|end");
    platform::testing::cap_deal_list_cards(std::nullopt);

    EXPECT_EQ(deal_list()->card_count(), 2);
    EXPECT_EQ(caption(names::page_label), "1/1");
    EXPECT_EQ(caption(names::notice_label), "数据更新时间：now");
    EXPECT_EQ(platform::control(names::main_window, names::notice_timer).timer_period(), 10);
    EXPECT_FALSE(state_->first_load);
}

TEST_F(HomeList, FailedHomeFileLaysNoCardAndNeverReachesAHundred)
{
    host_.go_down();
    load_home("unused");
    // A failed download leaves record_count at -1 and lays no card.
    EXPECT_EQ(state_->record_count, -1);
    EXPECT_EQ(deal_list()->card_count(), 0);
    // The progress stays at 0% because no record was read. The notice shows its prefix with an
    // empty time.
    EXPECT_EQ(caption(names::progress_label), "数据正在加载中：0%");
    EXPECT_EQ(caption(names::notice_label), "数据更新时间：");
    EXPECT_FALSE(state_->first_load);
}

} // namespace
} // namespace quvanto::testing
