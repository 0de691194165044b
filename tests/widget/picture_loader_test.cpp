// The picture loader against a loopback server, on the real main-window deal list.
#include "catalogue/picture_loader.h"

#include "catalogue/paging.h"
#include "tests/support/catalogue_test_window.h"
#include "tests/support/hostile_http_server.h"
#include "tests/support/loopback_server.h"

#include "platform/runtime/runtime.h"
#include "platform/testing/testing.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace quvanto {
namespace {

// A 2 x 2 PNG.
const unsigned char png_bytes[] = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00,
    0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x02, 0x00, 0x00, 0x00, 0xFD, 0xD4, 0x9A, 0x73, 0x00, 0x00, 0x00, 0x10, 0x49,
    0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0x00, 0x44, 0x0C, 0x10, 0x0A, 0x00, 0x1F, 0xEE, 0x03, 0xFD,
    0x8B, 0x5F, 0x14, 0xD4, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

using testing::HostileHttpServer;
using Behaviour = HostileHttpServer::Behaviour;

// Counts the entries under /proc/self/task, one for each thread of the process, so this needs
// Linux.
int thread_count()
{
    const std::filesystem::directory_iterator tasks("/proc/self/task");
    return static_cast<int>(std::distance(begin(tasks), end(tasks)));
}

class PictureLoaderTest : public testing::CatalogueWindowTest
{
protected:
    void SetUp() override
    {
        CatalogueWindowTest::SetUp();
        // The picture goes to column 1 of each card, the same column that holds its address.
        deal_list()->add_template_element(1, platform::ElementKind::picture, 5, 5, 240, 240, false);
    }

    static Text path_of(int card, const char* folder = "p")
    {
        return "/" + Text(folder) + "/" + std::to_string(card) + ".png";
    }

    // Each picture is served as the PNG bytes with status 200, after delay_ms.
    void serve_pictures(int cards, const char* folder = "p", int delay_ms = 0)
    {
        for (int card = 1; card <= cards; ++card)
            host.serve(path_of(card, folder), {Text(std::begin(png_bytes), std::end(png_bytes)), 200, {}, delay_ms});
    }

    // Fills the list with one card per address (an empty text: no address) and shows the page.
    platform::DealList::Generation fill(const std::vector<Text>& addresses, int page = 1)
    {
        const auto list = deal_list();
        const platform::DealList::Generation generation = list->delete_all();
        for (const Text& address : addresses) {
            const int card = list->append_card(generation);
            // An empty address stays empty. Other addresses become full URLs on the loopback host.
            list->set_text(generation, card, 1, address.empty() ? Text() : host.url(address));
            // Column 2 gets a name so that tests can check a failed picture leaves the card's
            // texts alone.
            list->set_text(generation, card, 2, "商品名字");
        }
        // The page is set before loading, because only the current page's cards are loaded.
        list->set_page(page);
        return generation;
    }

    std::vector<Text> addresses(int cards, const char* folder = "p")
    {
        std::vector<Text> result;
        for (int card = 1; card <= cards; ++card)
            result.push_back(path_of(card, folder));
        return result;
    }

    // A value of 0 means no picture was ever set, and -1 means a picture failed. Only a positive
    // value counts as shown.
    bool has_picture(int card) const { return deal_list()->value(card, 1) > 0; }

    testing::LoopbackServer host;
};

TEST_F(PictureLoaderTest, LoadsTheCardsOfThePageOnShowOnly)
{
    struct Case
    {
        const char* label;
        int cards;
        int page;
        int first;
        int last;
    };
    // Pages hold eight cards: page 2 is cards 9 to 16, and page 3 of 24 cards is 17 to 24.
    const Case cases[] = {
        {"20 cards, page 1 of 3", 20, 1, 1, 8},   {"20 cards, page 2 of 3", 20, 2, 9, 16},
        {"20 cards, page 3 of 3", 20, 3, 17, 20}, {"24 cards, page 3 of 3", 24, 3, 17, 24},
        {"8 cards, page 1 of 1", 8, 1, 1, 8},     {"1 card, page 1 of 1", 1, 1, 1, 1},
    };
    serve_pictures(24);
    for (const Case& c : cases) {
        // The server keeps counting hits across cases, so each case compares against the counts
        // taken before it.
        std::vector<int> hits_before;
        for (int card = 1; card <= c.cards; ++card)
            hits_before.push_back(host.hits(path_of(card)));
        const int pictures_before = state_->picture_store.count();
        fill(addresses(c.cards), c.page);
        ASSERT_EQ(deal_list()->current_page(), c.page) << c.label;

        load_page_pictures();

        for (int card = 1; card <= c.cards; ++card) {
            const bool on_page = card >= c.first && card <= c.last;
            EXPECT_EQ(has_picture(card), on_page) << c.label << ", card " << card;
            EXPECT_EQ(host.hits(path_of(card)) - hits_before[card - 1], on_page ? 1 : 0)
                << c.label << ", card " << card;
        }
        EXPECT_EQ(state_->picture_store.count() - pictures_before, c.last - c.first + 1)
            << c.label << ": a page shown again is downloaded and stored again";
    }
}

TEST_F(PictureLoaderTest, SkipsEmptyAddressesAndGoesOnAfterAFailure)
{
    serve_pictures(4);
    const auto list = deal_list();
    // Card 2: no address. Card 3: a path the server does not have (an error page is no picture).
    // Card 4: a port nobody listens on, after an earlier load had given it a picture.
    const platform::DealList::Generation generation = fill({path_of(1), "", "/missing.png", path_of(4), path_of(5)});
    // Card 4's address is replaced after the fill with a loopback port that nothing listens on.
    list->set_text(generation, 4, 1, "http://127.0.0.1:" + std::to_string(testing::closed_loopback_port()) + "/4.png");
    state_->picture_store.add_picture(Bytes(std::begin(png_bytes), std::end(png_bytes)));
    // Card 4 first gets the picture stored just above, so the test can see that a failure replaces
    // it with -1.
    list->set_value(generation, 4, 1, state_->picture_store.bitmap(1));
    // Card 5 is served only now; the first call served cards 1 to 4.
    serve_pictures(5);

    load_page_pictures();

    EXPECT_TRUE(has_picture(1));
    EXPECT_EQ(list->value(2, 1), 0) << "nothing set into a card without address";
    EXPECT_EQ(list->value(3, 1), -1) << "a failed picture shows none";
    EXPECT_EQ(list->value(4, 1), -1) << "also where an earlier picture was shown";
    EXPECT_TRUE(has_picture(5)) << "the cards after a failure still get theirs";
    EXPECT_EQ(host.hits("/missing.png"), 1);
    // The store holds three pictures: the one added above plus cards 1 and 5.
    EXPECT_EQ(state_->picture_store.count(), 3);
}

TEST_F(PictureLoaderTest, AnOldLoaderNeverSetsPicturesIntoANewerFill)
{
    // Each slow picture takes 400 ms, so the old loader is still inside its first download when
    // the newer fill comes.
    serve_pictures(8, "slow", 400);
    serve_pictures(8, "fast");
    fill(addresses(8, "slow"));
    start_picture_loader();
    ASSERT_TRUE(wait_for([&] { return host.hits(path_of(1, "slow")) == 1; }));

    // A newer fill while the old loader is inside its first download; card 1 even has the same address.
    std::vector<Text> fresh = addresses(8, "fast");
    // Card 1 keeps the old loader's address, so a loader that matched cards by address alone would
    // set a picture into it.
    fresh[0] = path_of(1, "slow");
    fill(fresh);
    // 800 ms is long enough for the slow first download to finish and for the old loader to see
    // the newer fill.
    platform::testing::run_events_for(800);

    for (int card = 1; card <= 8; ++card)
        EXPECT_FALSE(has_picture(card)) << "card " << card;
    EXPECT_EQ(host.hits(path_of(2, "slow")), 0) << "the old loader stopped";
    EXPECT_EQ(state_->picture_store.count(), 0) << "and kept nothing of its last download";

    load_page_pictures();
    for (int card = 1; card <= 8; ++card)
        EXPECT_TRUE(has_picture(card)) << "the newer fill's own loader, card " << card;
}

TEST_F(PictureLoaderTest, NoProgramStateDownloadsNothing)
{
    serve_pictures(1);
    fill(addresses(1));
    const auto state = state_;
    // With no program state set, loading does nothing. The state is restored afterwards for the
    // rest of the fixture.
    set_program_state(nullptr);
    load_page_pictures();
    set_program_state(state);
    EXPECT_EQ(host.hits(path_of(1)), 0);
    EXPECT_FALSE(has_picture(1));
}

TEST_F(PictureLoaderTest, AHostilePictureHostCostsOnlyItsOwnCards)
{
    // Request time limits are capped at 500 ms so that stalling behaviours end quickly.
    platform::testing::cap_request_time_limits(std::chrono::milliseconds(500));
    serve_pictures(3);
    for (const Behaviour behaviour : HostileHttpServer::every_behaviour) {
        SCOPED_TRACE(describe(behaviour));
        HostileHttpServer hostile(behaviour);
        const platform::DealList::Generation generation = fill({path_of(1), "", path_of(3)});
        // Only card 2 points at the hostile server, so cards 1 and 3 show what that host costs the
        // others.
        deal_list()->set_text(generation, 2, 1, hostile.url("/2.png"));

        load_page_pictures();

        EXPECT_TRUE(has_picture(1));
        EXPECT_EQ(deal_list()->value(2, 1), -1) << "a picture past its limits is a failed one";
        EXPECT_TRUE(has_picture(3)) << "the cards after it still get theirs";
        EXPECT_EQ(deal_list()->text(2, 2), "商品名字") << "the card keeps its texts";
    }
    platform::testing::cap_request_time_limits(std::nullopt);
}

TEST_F(PictureLoaderTest, SixtyQuickPageTurnsWhilePicturesStallLeaveOneLoader)
{
    HostileHttpServer stalling(Behaviour::never_answers);
    const int threads_before = thread_count();
    const auto list = deal_list();
    const platform::DealList::Generation generation = list->delete_all();
    // 61 pages of eight cards each. Starting on page 1, 60 next-page clicks reach page 61.
    for (int card = 1; card <= 61 * 8; ++card) {
        list->append_card(generation);
        list->set_text(generation, card, 1, stalling.url("/" + std::to_string(card) + ".png"));
    }
    list->set_page(1);
    start_picture_loader();
    for (int click = 0; click < 60; ++click)
        next_page();
    ASSERT_EQ(list->current_page(), 61);

    // Each older loader gives up its download within about a second of the newer one's start.
    EXPECT_TRUE(wait_for([&] { return stalling.open_connections() <= 1; }, 15000))
        << stalling.open_connections() << " connections still open";
    // Threads left over from older loaders must end, leaving at most two more than before the
    // test.
    EXPECT_TRUE(wait_for([&] { return thread_count() <= threads_before + 2; }, 15000))
        << thread_count() - threads_before << " more threads than before";
    // The newest loader still keeps its single connection open while it waits for page 61's first
    // picture.
    EXPECT_TRUE(wait_for([&] { return stalling.connections() >= 1 && stalling.open_connections() == 1; }, 5000))
        << "the newest loader still waits for its first picture";
}

} // namespace
} // namespace quvanto
