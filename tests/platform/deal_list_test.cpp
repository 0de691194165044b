// The deal list's contract as its callers see it, on the real widget.
#include "platform/deal_list/deal_list.h"
#include "platform/deal_list/internal/deal_list_model.h"
#include "platform/deal_list/internal/deal_list_widget.h"
#include "platform/deal_list/internal/picture_registry.h"
#include "platform/deal_list/picture_store.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <utility>
#include <vector>

namespace {

using platform::DealList;
using platform::detail::DealListModel;

// Encodes a 4 x 4 picture of one colour as PNG bytes through Qt, so the picture store has real
// bytes to decode.
platform::Bytes png_of(QColor colour)
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return platform::Bytes(data.begin(), data.end());
}

// Each test gets a fresh model, a DealList writing into it and a shown widget painting from it;
// clicks records each (card, element) pair the widget reports.
class DealListTest : public testing::Test
{
protected:
    DealListTest()
    {
        // The normal card template's picture and name, and a 1 x 1 button in the corner.
        list.add_template_element(1, platform::ElementKind::picture, 5, 5, 240, 240, false);
        list.add_template_element(2, platform::ElementKind::text, 5, 257, 247, 39, true, std::nullopt, 0xFF0000);
        list.add_template_element(4, platform::ElementKind::skinned_button, 0, 0, 1, 1, false);
        // The cases below place cells 260 pixels apart across and 328 down, so a 1049 x 660 widget
        // holds four columns and two rows, the eight cards of a page.
        list.set_cell_size(255, 323);
        // The callback gets the card and element under each press; the tests compare the pairs it
        // records.
        widget = platform::create_deal_list_widget(
            model, [this](int card, int element) { clicks.emplace_back(card, element); }, nullptr);
        widget->resize(1049, 660);
        widget->show();
    }

    // widget is a QPointer and reads null once the threads test has deleted it, and deleting null
    // does nothing.
    ~DealListTest() override { delete widget.data(); }

    // Empties the list and appends cards under the generation delete_all returned; later writes
    // must quote that generation or they are refused.
    DealList::Generation fill(int cards)
    {
        const DealList::Generation generation = list.delete_all();
        for (int i = 0; i < cards; ++i)
            list.append_card(generation);
        return generation;
    }

    // model is declared before list, so it already exists when list is built from it.
    std::shared_ptr<DealListModel> model = std::make_shared<DealListModel>();
    DealList list{model};
    QPointer<QWidget> widget;
    std::vector<std::pair<int, int>> clicks;
};

// Each delete_all gives a new generation and restarts numbering at 1; an append quoting an older
// generation returns -1 and leaves the count alone.
TEST_F(DealListTest, AppendNumbersFromOneAfterEveryDeleteAll)
{
    const DealList::Generation first = fill(3);
    EXPECT_EQ(list.card_count(), 3);
    const DealList::Generation second = list.delete_all();
    EXPECT_NE(first, second);
    EXPECT_EQ(list.card_count(), 0);
    EXPECT_EQ(list.append_card(second), 1);
    EXPECT_EQ(list.append_card(second), 2);
    EXPECT_EQ(list.append_card(first), -1) << "a stale fill appends nothing";
    EXPECT_EQ(list.card_count(), 2);
}

// The page count check assumes card_limit is a whole number of pages; with a remainder the last
// page would add one more.
TEST_F(DealListTest, HoldsNoMoreThanTheCardLimitInAnyGeneration)
{
    const DealList::Generation generation = fill(DealList::card_limit);
    EXPECT_EQ(list.append_card(generation), -1) << "the card past the limit is refused";
    EXPECT_EQ(list.card_count(), DealList::card_limit);
    EXPECT_TRUE(list.set_text(generation, DealList::card_limit, 2, "last")) << "the last card still takes its texts";
    EXPECT_EQ(list.page_count(), DealList::card_limit / DealList::cards_per_page);

    const DealList::Generation next = list.delete_all();
    EXPECT_EQ(list.append_card(next), 1) << "an emptied list takes cards again";
}

TEST_F(DealListTest, UnsetElementsAndMissingCardsReadEmpty)
{
    const DealList::Generation generation = fill(2);
    ASSERT_TRUE(list.set_text(generation, 2, 3, "price"));
    ASSERT_TRUE(list.set_value(generation, 2, 3, 42));
    struct Case
    {
        const char* label;
        int card;
        int element;
    };
    // Card 0, negative cards, cards past the last and elements 0 and 8 read as empty text and
    // value 0 rather than failing.
    const Case cases[] = {
        {"element never set", 1, 3}, {"card 0", 0, 3},    {"card past the last", 3, 3},
        {"negative card", -1, 3},    {"element 0", 2, 0}, {"element 8", 2, 8},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(list.text(c.card, c.element), "") << c.label;
        EXPECT_EQ(list.value(c.card, c.element), 0) << c.label;
    }
    EXPECT_EQ(list.text(2, 3), "price");
    EXPECT_EQ(list.value(2, 3), 42);
    // card_texts gives seven texts per card, so a missing card still yields seven empty ones.
    EXPECT_EQ(list.card_texts(9), std::vector<platform::Text>(7)) << "no such card: seven empty texts";
    EXPECT_FALSE(list.set_text(generation, 3, 1, "x")) << "a write to a missing card reports failure";
    EXPECT_FALSE(list.set_text(generation, 1, 8, "x"));
}

TEST_F(DealListTest, PagesCountEightCardsAndSetPageStaysInRange)
{
    EXPECT_EQ(list.page_count(), 0) << "empty list";
    EXPECT_EQ(list.current_page(), 0);
    list.set_page(1);
    EXPECT_EQ(list.current_page(), 0);

    // 20 cards at 8 a page are 8 + 8 + 4, so three pages.
    fill(20);
    EXPECT_EQ(list.page_count(), 3);
    EXPECT_EQ(list.current_page(), 1) << "a fill starts on page 1";
    // Pages 4, 0 and -1 lie outside 1 to 3 and leave the current page unchanged.
    for (const int outside : {4, 0, -1}) {
        list.set_page(outside);
        EXPECT_EQ(list.current_page(), 1) << "page " << outside;
    }
    list.set_page(3);
    EXPECT_EQ(list.current_page(), 3);
    const platform::detail::PageView view = model->page_view();
    // Page 3 starts at card (3 - 1) * 8 + 1 = 17.
    EXPECT_EQ(view.first_card, 17);
    EXPECT_EQ(view.cards.size(), 4u) << "page 3 shows cards 17 to 20";

    // What the pointer finds on page 3: cards 17 to 20 in the first row, nothing after them.
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(10, 300));
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(3 * 260 + 10, 300));
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(10, 328 + 10));
    EXPECT_EQ(clicks, (std::vector<std::pair<int, int>>{{17, 0}, {20, 0}}));

    fill(8);
    EXPECT_EQ(list.page_count(), 1);
    EXPECT_EQ(list.current_page(), 1) << "a refill starts on page 1 again";
    // Emptying the list drops back to page 0, as for a list that never had cards.
    list.delete_all();
    EXPECT_EQ(list.current_page(), 0);
}

TEST_F(DealListTest, PressReportsCardAndElementUnderThePointer)
{
    fill(6);
    struct Case
    {
        const char* label;
        QPoint at;
        Qt::MouseButton button;
        std::vector<std::pair<int, int>> expected;
    };
    // Cells start at column * 260 and row * 328. Only the 1 x 1 button covers (520, 0), card 3's
    // corner. (250, 250) is past the picture's edge at 245 and above the name at 257. x 257 and y
    // 325 fall after a 255 x 323 cell.
    const Case cases[] = {
        {"picture of card 1", {10, 10}, Qt::LeftButton, {{1, 1}}},
        {"name of card 2", {260 + 10, 260}, Qt::LeftButton, {{2, 2}}},
        {"1 x 1 button of card 3", {2 * 260, 0}, Qt::LeftButton, {{3, 4}}},
        {"card 5 in the second row", {10, 328 + 10}, Qt::LeftButton, {{5, 1}}},
        {"inside card 1, outside every element", {250, 250}, Qt::LeftButton, {{1, 0}}},
        {"between cells 1 and 2", {257, 10}, Qt::LeftButton, {}},
        {"between the rows", {10, 325}, Qt::LeftButton, {}},
        {"a cell with no card", {2 * 260 + 10, 328 + 10}, Qt::LeftButton, {}},
        {"right of the last column", {1040, 10}, Qt::LeftButton, {}},
        {"right button", {10, 10}, Qt::RightButton, {}},
    };
    for (const Case& c : cases) {
        // Cleared each case, so each expectation sees only its own press and release.
        clicks.clear();
        QTest::mousePress(widget, c.button, {}, c.at);
        QTest::mouseRelease(widget, c.button, {}, c.at);
        EXPECT_EQ(clicks, c.expected) << c.label;
    }
}

TEST_F(DealListTest, PictureElementShowsItsPictureAndNoneAfterMinusOne)
{
    platform::PictureStore store;
    store.create();
    // bitmap turns the store's index into the handle a picture element takes as its value.
    const std::int64_t red = store.bitmap(store.add_picture(png_of(Qt::red)));
    ASSERT_GT(red, 0);
    const DealList::Generation generation = fill(2);
    // Grabs the whole widget on every call, so each check sees the paint after the writes before
    // it.
    const auto pixel = [this](QPoint at) { return widget->grab().toImage().pixelColor(at); };

    ASSERT_TRUE(list.set_value(generation, 2, 1, red));
    // Card 2's picture element covers x 265 to 505 and y 5 to 245. (380, 120) is its middle and
    // (503, 243) its far corner, so the 4 x 4 image is stretched over all of it.
    EXPECT_EQ(pixel({260 + 120, 120}), QColor(Qt::red)) << "card 2 shows the picture stretched";
    EXPECT_EQ(pixel({260 + 243, 243}), QColor(Qt::red)) << "to the element's far corner";
    EXPECT_NE(pixel({120, 120}), QColor(Qt::red)) << "card 1 has none";

    store.destroy_pictures();
    EXPECT_EQ(pixel({260 + 120, 120}), QColor(Qt::red)) << "the card keeps its own reference";

    // -1 clears the picture, and value reads back -1 rather than 0.
    ASSERT_TRUE(list.set_value(generation, 2, 1, -1));
    EXPECT_EQ(pixel({260 + 120, 120}), pixel({120, 120})) << "-1 shows no picture";
    EXPECT_EQ(list.value(2, 1), -1);
}

TEST_F(DealListTest, TextElementsShowTheTextTheyHoldNow)
{
    const DealList::Generation generation = fill(9);
    // The name element of the card in the first row's given column.
    const auto name = [this](int column) { return widget->grab(QRect(column * 260 + 5, 257, 247, 39)).toImage(); };
    // Column 2 is card 3, whose name is never set, so it gives the blank reference image.
    const QImage blank = name(2);
    ASSERT_TRUE(list.set_text(generation, 1, 2, "AAAA"));
    ASSERT_TRUE(list.set_text(generation, 2, 2, "AAAA"));
    // Card 9 is first on page 2, so its text stays off the widget until set_page(2).
    ASSERT_TRUE(list.set_text(generation, 9, 2, "BBBB"));
    const QImage first = name(0);
    EXPECT_NE(first, blank);
    EXPECT_EQ(name(1), first) << "the same text shows the same on every card";

    ASSERT_TRUE(list.set_text(generation, 1, 2, "BBBB"));
    const QImage changed = name(0);
    EXPECT_NE(changed, first) << "a changed text shows at once";
    list.set_page(2);
    EXPECT_EQ(name(0), changed) << "the next page shows its own card's text in the same place";
    list.set_page(1);
    ASSERT_TRUE(list.set_text(generation, 1, 2, ""));
    EXPECT_EQ(name(0), blank) << "an emptied text shows none";
}

TEST_F(DealListTest, OnlyTheStartOfALongTextIsLaidOut)
{
    // A button centres its line: what it shows is the middle of the text laid out.
    list.add_template_element(5, platform::ElementKind::skinned_button, 5, 300, 240, 20, false);
    const DealList::Generation generation = fill(2);
    const auto button = [this](int column) { return widget->grab(QRect(column * 260 + 5, 300, 240, 20)).toImage(); };
    // Card 1 holds exactly longest_text characters and card 2 the same start plus twice as many
    // W's. If card 2's whole text were laid out and centred, its middle would move into the W's
    // and the two buttons would differ.
    const platform::Text start(platform::detail::PageView::longest_text, 'a');
    ASSERT_TRUE(list.set_text(generation, 1, 5, start));
    ASSERT_TRUE(list.set_text(generation, 2, 5, start + platform::Text(2 * start.size(), 'W')));
    EXPECT_EQ(button(1), button(0)) << "a text past its start shows as its start";
}

TEST_F(DealListTest, PixelsAreFreedOnceNoCardOnShowHoldsThem)
{
    platform::PictureStore store;
    store.create();
    const auto add = [&](QColor colour) { return store.bitmap(store.add_picture(png_of(colour))); };
    // Newer pictures push older ones out of the store's hands.
    const auto add_sixteen_more = [&] {
        for (int i = 0; i < 16; ++i)
            add(Qt::blue);
    };
    const auto pixel = [this](QPoint at) { return widget->grab().toImage().pixelColor(at); };
    const DealList::Generation generation = fill(9); // page 1: cards 1 to 8; page 2: card 9

    const std::int64_t red = add(Qt::red);
    ASSERT_TRUE(list.set_value(generation, 1, 1, red));
    // Keeping only a weak_ptr lets the test watch for the last owner letting go without holding
    // the pixels itself.
    const std::weak_ptr<const QImage> red_pixels = platform::detail::find_picture(red);
    // After sixteen newer adds the store no longer holds red, so card 1 on show is its only owner.
    add_sixteen_more();
    EXPECT_FALSE(red_pixels.expired()) << "card 1 is on show and holds its picture";

    // Page 2 shows only card 9, so no card on show still holds red.
    list.set_page(2);
    EXPECT_TRUE(red_pixels.expired()) << "the page left lets go of it";
    const std::int64_t green = add(Qt::green);
    ASSERT_TRUE(list.set_value(generation, 2, 1, green));
    list.set_page(1);
    EXPECT_EQ(list.value(1, 1), red) << "the card keeps its value";
    EXPECT_NE(pixel({120, 120}), QColor(Qt::red)) << "and shows no picture until its loader brings it again";
    EXPECT_EQ(pixel({260 + 120, 120}), QColor(Qt::green)) << "a picture still alive comes back with its page";

    const std::weak_ptr<const QImage> green_pixels = platform::detail::find_picture(green);
    add_sixteen_more();
    EXPECT_FALSE(green_pixels.expired());
    // fill calls delete_all, which releases green along with card 2, though the store let go of it
    // earlier.
    fill(1);
    EXPECT_TRUE(green_pixels.expired()) << "delete-all frees the pictures of its cards";
}

TEST_F(DealListTest, StaleAndMisdirectedWritesAreDropped)
{
    // The second fill makes old_generation stale, and both generations have a card 1.
    const DealList::Generation old_generation = fill(1);
    const DealList::Generation generation = fill(1);
    ASSERT_TRUE(list.set_text(generation, 1, 1, "http://pictures/1.png"));

    EXPECT_FALSE(list.set_text(old_generation, 1, 2, "old name"));
    EXPECT_FALSE(list.set_value(old_generation, 1, 1, 7));
    EXPECT_FALSE(list.set_picture_if_current(old_generation, 1, "http://pictures/1.png", 7));
    // The URL must match the one held in element 1 of the card, so a picture fetched for another
    // URL is refused.
    EXPECT_FALSE(list.set_picture_if_current(generation, 1, "http://pictures/other.png", 7));
    EXPECT_EQ(list.text(1, 2), "");
    EXPECT_EQ(list.value(1, 1), 0);

    EXPECT_TRUE(list.set_picture_if_current(generation, 1, "http://pictures/1.png", 7));
    EXPECT_EQ(list.value(1, 1), 7);
}

TEST(DealListModelTest, WritesScheduleOneRepaintUntilItIsTaken)
{
    const auto model = std::make_shared<DealListModel>();
    DealList list(model);
    int repaints = 0;
    model->set_repaint_notifier([&] { ++repaints; });
    const DealList::Generation generation = list.delete_all();
    // delete_all schedules the first repaint. Until repaint_taken is called, later writes add no
    // notification.
    EXPECT_EQ(repaints, 1);
    for (int i = 0; i < 20; ++i)
        list.append_card(generation);
    list.set_text(generation, 1, 2, "name", false);
    EXPECT_EQ(repaints, 1) << "writes before the repaint ran share it";

    model->repaint_taken();
    list.set_text(generation, 1, 2, "name", true);
    // Page 1 is shown and card 9 is on page 2, so this write changes nothing on show. Card 8, the
    // last card of page 1, does cause the second repaint.
    list.set_text(generation, 9, 2, "off the page", false);
    EXPECT_EQ(repaints, 1) << "no redraw asked, or nothing shown changed";
    list.set_text(generation, 8, 2, "on the page", false);
    EXPECT_EQ(repaints, 2);

    model->repaint_taken();
    // With an empty notifier a change still happens, but nothing may be called.
    model->set_repaint_notifier({});
    list.set_page(2);
    EXPECT_EQ(repaints, 2) << "no notifier, no call";
}

TEST_F(DealListTest, WritersOnThreadsWhileTheGuiPaintsAndTheWidgetGoes)
{
    platform::PictureStore store;
    store.create();
    const std::int64_t picture = store.bitmap(store.add_picture(png_of(Qt::blue)));
    std::atomic<bool> stop{false};
    std::vector<std::thread> writers;
    for (int w = 0; w < 4; ++w) {
        writers.emplace_back([&, w] {
            while (!stop) {
                // Writer 0 keeps emptying the list while the others append under whatever
                // generation is current. Their appends go stale partway through and return -1,
                // which ends their inner loop.
                const DealList::Generation generation = w == 0 ? list.delete_all() : list.generation();
                for (int card = 1; card <= 30; ++card) {
                    const int number = list.append_card(generation);
                    if (number < 0)
                        break;
                    list.set_text(generation, number, 2, "name");
                    list.set_value(generation, number, 1, picture);
                    // Asks for pages 1 to 4 while the list may hold fewer, so set_page must keep
                    // the current page in range under contention.
                    list.set_page((card % 4) + 1);
                }
            }
        });
    }
    // Meanwhile the GUI thread handles queued repaints and paints twenty frames.
    for (int frame = 0; frame < 20; ++frame) {
        QApplication::processEvents();
        widget->grab();
    }
    delete widget.data();
    // The writers carry on against a list whose widget is gone, with its last repaints still queued.
    for (int pass = 0; pass < 20; ++pass)
        QApplication::processEvents();
    stop = true;
    for (std::thread& writer : writers)
        writer.join();
    // Whatever the interleaving, the current page stays within the page count, and the page count
    // is the cards rounded up to whole pages of 8.
    EXPECT_GE(list.page_count(), list.current_page());
    EXPECT_EQ(list.page_count(), (list.card_count() + 7) / 8);
}

} // namespace
