// Fills, searches, page turns and reloads over each other while loaders and picture loaders run and
// decode in turns:
// run under ThreadSanitizer, this finds any data race between them.
#include "tests/support/catalogue_test_window.h"

#include "catalogue/categories.h"
#include "catalogue/home_list.h"
#include "catalogue/main_window_names.h"
#include "catalogue/record_loading.h"
#include "platform/runtime/runtime.h"
#include "platform/system/threads.h"
#include "platform/testing/testing.h"
#include "tests/support/png_maker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <random>

namespace quvanto::testing {
namespace {

class CatalogueStress : public CatalogueWindowTest
{
protected:
    // A file of `records` deals named after the file, their pictures on the host (most of them 404).
    Text data_file(const Text& file_name, int records)
    {
        Text file;
        for (int r = 1; r <= records; ++r) {
            const Text picture = r % 3 == 0 ? Text() : host_.server().url("/p/" + std::to_string(r) + ".png");
            file += "商品图片[" + picture + "]商品名字[" + file_name + " red " + std::to_string(r) +
                    "]商品链接[http://s/" + std::to_string(r) + "~]|";
        }
        return file + "end";
    }
};

TEST_F(CatalogueStress, EverythingAtOnce)
{
    host_.server().serve("/p/1.png", "not a picture");
    // Real pictures as well, so that loaders wait for and take turns to decode.
    const Bytes png = solid_png(64, 48);
    for (int r = 2; r <= 40; r += 2)
        host_.server().serve("/p/" + std::to_string(r) + ".png", Text(png.begin(), png.end()));
    int records = 5;
    for (const Category& row : categories())
        host_.serve_data_file(row.file_name, data_file(row.file_name, records += 3), row.reloads_on_click ? 20 : 0);
    host_.serve_data_file("shuju.ini", "更新[now]|" + data_file("shuju.ini", 30));
    state_->first_load = true;
    platform::run_thread(load_home_data);
    ASSERT_TRUE(wait_for([&] { return caption(names::progress_label) == "数据正在加载中：100%"; }));

    std::mt19937 random(20161205);
    const char* const page_buttons[] = {"前一页按钮", "后一页按钮"};
    const char* const keywords[] = {"", "RED", "dat", "nothing"};
    int loaders_started = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < end) {
        switch (random() % 6) {
        case 0:
            platform::testing::click(names::main_window, categories()[random() % category_count].button);
            break;
        case 1:
            platform::testing::click(names::main_window, names::home_button);
            break;
        case 2:
            platform::control(names::main_window, names::search_box).set_caption(keywords[random() % 4]);
            platform::testing::click(names::main_window, "按钮EX1");
            break;
        case 3:
            platform::testing::click(names::main_window, page_buttons[random() % 2]);
            break;
        case 4:
            platform::testing::click(names::main_window, "配饰_按钮");
            break;
        default:
            if (loaders_started < 5 && platform::run_thread(load_all_categories))
                ++loaders_started;
            break;
        }
        platform::testing::run_events_for(static_cast<int>(random() % 5));
    }

    // Let every worker of the storm end, then one last fill must own the list alone.
    ASSERT_TRUE(wait_for(
        [&] {
            return std::ranges::count(popups(), Text("数据加载完毕~"), &PopupSeen::text) == loaders_started;
            ;
        },
        20000));
    platform::testing::run_events_for(500);
    platform::control(names::main_window, names::page_label).set_caption({});
    ASSERT_TRUE(platform::testing::click(names::main_window, "男装_按钮"));
    ASSERT_TRUE(wait_for([&] { return page_label_written(); }));

    const RecordListPtr menswear = state_->records(CategoryKey::menswear).get();
    const auto cards = all_card_texts();
    ASSERT_EQ(cards.size() + 1, menswear->size());
    for (std::size_t card = 0; card < cards.size(); ++card)
        EXPECT_EQ(cards[card][1], "nanzhuan.dat red " + std::to_string(card + 1)) << "card " << card + 1;
}

} // namespace
} // namespace quvanto::testing
