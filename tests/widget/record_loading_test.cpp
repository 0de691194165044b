/*
 * Tests for turning served data files into record lists. load_record_file splits a decoded file
 * into pieces at each bar, gives no pieces once a file holds too many records, and gives none when
 * the download or the data file check fails. load_all_categories stores one list per category and
 * then raises a single popup that reports success or failure. host_ serves files encoded with the
 * build's key, and state_, popups() and wait_for come from the CatalogueWindowTest fixture.
 */
#include "tests/support/catalogue_test_window.h"

#include "catalogue/categories.h"
#include "catalogue/record_loading.h"
#include "net/data_file.h"
#include "net/data_host.h"
#include "net/request_limits.h"
#include "platform/system/threads.h"
#include "platform/testing/testing.h"
#include "tests/support/hostile_http_server.h"
#include <build_settings.h>

#include <gtest/gtest.h>

namespace quvanto::testing {
namespace {

using RecordLoading = CatalogueWindowTest;

// Each bar ends a piece and a text after the last bar is one more piece. So "A||B|end" gives A, an
// empty piece, B and end, while the empty remainder after a closing bar is dropped. Each case gets
// its own file name, so no case reads another case's payload.
TEST_F(RecordLoading, PiecesOfADecodedFile)
{
    struct Case
    {
        const char* label;
        Text payload;
        RecordList pieces;
    };
    const Case cases[] = {
        {"two records, nothing after the last bar", "A|B|", {"A", "B"}},
        {"two records and a closing text", "A|B|end", {"A", "B", "end"}},
        {"an empty piece between two records", "A||B|end", {"A", "", "B", "end"}},
        {"no bar", "just one", {"just one"}},
        {"empty text", "", {}},
        {"a bar that is a GBK trail byte does not split", "皘x|y|", {"皘x", "y"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        const Text name = "case" + std::to_string(++n) + ".dat";
        host_.serve_data_file(name, c.payload);
        EXPECT_EQ(load_record_file(name), c.pieces) << c.label;
    }
}

TEST_F(RecordLoading, AFileWithMoreRecordsThanAListHoldsGivesNoPieces)
{
    // With L as this limit, L+1 pieces is the most that loads. Both L+1 bars and L bars followed
    // by "end" give L+1 pieces, while one more of either gives an empty list.
    const std::size_t limit = request_limits::data_file_record_limit;
    struct Case
    {
        const char* label;
        Text payload;
        // Compared against size(), so 0 also means the load returned an empty list.
        std::size_t pieces; // 0: no list
    };
    // Every bar ends an empty record; the empty piece after the last one is no piece, a closing text is.
    const Case cases[] = {
        {"at the limit, ending in a bar", Text(limit + 1, '|'), limit + 1},
        {"at the limit, with a closing text", Text(limit, '|') + "end", limit + 1},
        {"one record over, ending in a bar", Text(limit + 2, '|'), 0},
        {"one record over, with a closing text", Text(limit + 1, '|') + "end", 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        const Text name = "records" + std::to_string(++n) + ".dat";
        host_.serve_data_file(name, c.payload);
        // One record more fails like a download past its size limit.
        EXPECT_EQ(load_record_file(name).size(), c.pieces) << c.label;
    }
}

TEST_F(RecordLoading, FailedDownloadOrCheckGivesNoPieces)
{
    // Served raw rather than through serve_data_file, so the bytes are not an encoded data file
    // and the check rejects them.
    host_.server().serve("/garbage.dat", "A|B|end");
    EXPECT_TRUE(load_record_file("garbage.dat").empty()) << "fails the check";
    EXPECT_TRUE(load_record_file("missing.dat").empty()) << "404";
    // After go_down nothing answers, so a file served afterwards still cannot be fetched and the
    // load returns empty.
    host_.go_down();
    host_.serve_data_file("up.dat", "A|B|end");
    EXPECT_TRUE(load_record_file("up.dat").empty()) << "host unreachable";
}

// Putting each caption into its own file lets every stored list be traced to its file. A hit count
// of 1 shows that each file is fetched exactly once during the run.
TEST_F(RecordLoading, AllCategoriesStoredThenPopup)
{
    for (const Category& row : categories())
        host_.serve_data_file(row.file_name, Text("商品名字[") + row.caption + "]|end");
    // The popup appears only after the loading thread ends, so the test waits for it before
    // reading any list.
    ASSERT_TRUE(platform::run_thread(load_all_categories));
    ASSERT_TRUE(wait_for([&] { return !popups().empty(); }));

    for (const Category& row : categories()) {
        const RecordListPtr list = state_->records(row.key).get();
        EXPECT_EQ(*list, (RecordList{Text("商品名字[") + row.caption + "]", "end"})) << row.file_name;
        EXPECT_EQ(host_.server().hits(Text("/") + row.file_name), 1) << row.file_name;
    }
    ASSERT_EQ(popups().size(), 1u);
    EXPECT_EQ(popups()[0].title, "提示：");
    EXPECT_EQ(popups()[0].text, "数据加载完毕~");
    EXPECT_EQ(popups()[0].display_ms, 3000);
}

// Only the makeup file exists and the others get 404, yet one successful file is enough for the
// success popup rather than the failure one.
TEST_F(RecordLoading, OneFileLoadedIsEnoughForTheDonePopup)
{
    host_.serve_data_file("meizhuan.dat", "商品名字[口红]|end");
    ASSERT_TRUE(platform::run_thread(load_all_categories));
    ASSERT_TRUE(wait_for([&] { return !popups().empty(); }));
    EXPECT_EQ(state_->records(CategoryKey::makeup).get()->size(), 2u);
    ASSERT_EQ(popups().size(), 1u);
    EXPECT_EQ(popups()[0].text, "数据加载完毕~");
}

TEST_F(RecordLoading, AMisbehavingFileFailsWithinItsTimeLimitAndTheOthersStillLoad)
{
    using Behaviour = HostileHttpServer::Behaviour;
    // Each hostile behaviour then ends within half a second instead of the normal limit. The cap
    // is cleared at the end so later tests get the usual limits.
    platform::testing::cap_request_time_limits(std::chrono::milliseconds(500));
    for (const Behaviour behaviour : HostileHttpServer::every_behaviour) {
        SCOPED_TRACE(describe(behaviour));
        HostileHttpServer host(behaviour);
        // Points this round's loads at the hostile server instead of host_.
        set_data_host_url(host.url("/"));
        // Every category file but the first in load order is served properly.
        for (const Category& row : categories()) {
            // Every list is pre-filled with "old", so a list that was not replaced would still
            // show it.
            state_->records(row.key).replace({"old", "end"});
            if (row.key != CategoryKey::accessories)
                host.serve(Text("/") + row.file_name,
                           encode_data_file(Text("商品名字[") + row.caption + "]|end", build_settings::data_file_key));
        }
        const std::size_t popups_before = popups().size();
        ASSERT_TRUE(platform::run_thread(load_all_categories));
        ASSERT_TRUE(wait_for([&] { return popups().size() > popups_before; }, 20000));

        for (const Category& row : categories()) {
            const RecordListPtr list = state_->records(row.key).get();
            if (row.key == CategoryKey::accessories)
                EXPECT_TRUE(list->empty()) << "a failed download replaces the list as any failure does";
            else
                EXPECT_EQ(*list, (RecordList{Text("商品名字[") + row.caption + "]", "end"})) << row.file_name;
        }
    }
    platform::testing::cap_request_time_limits(std::nullopt);
}

// With no file reachable, every list is replaced by an empty one and the popup text changes to the
// network-failure message.
TEST_F(RecordLoading, HostDownEmptiesEveryListAndSaysLoadingFailed)
{
    for (const Category& row : categories())
        state_->records(row.key).replace({"old", "end"});
    host_.go_down();
    ASSERT_TRUE(platform::run_thread(load_all_categories));
    ASSERT_TRUE(wait_for([&] { return !popups().empty(); }, 20000));

    for (const Category& row : categories())
        EXPECT_TRUE(state_->records(row.key).get()->empty()) << row.file_name;
    ASSERT_EQ(popups().size(), 1u);
    EXPECT_EQ(popups()[0].title, "提示：");
    EXPECT_EQ(popups()[0].text, "数据加载失败，请检查网络~");
    EXPECT_EQ(popups()[0].display_ms, 3000);
}

} // namespace
} // namespace quvanto::testing
