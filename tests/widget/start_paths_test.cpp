// The paths between the layers on the real main window after the real start: the start sequence makes
// the picture store and the first home show defines the card template, then pictures reach their cards
// after the home fill, a category fill, a page turn and a search; the tray brings the window back.
#include "app/loading_window.h"
#include "app/main_window_layout.h"
#include "app/program.h"
#include "catalogue/main_window_names.h"
#include "catalogue/program_state.h"
#include "platform/deal_list/deal_list.h"
#include "platform/gui/control.h"
#include "platform/runtime/runtime.h"
#include "platform/testing/testing.h"
#include "tests/support/loopback_data_host.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace quvanto::testing {
namespace {

namespace testing_api = platform::testing;
using names::main_window;

// A 2 x 2 BMP of one colour (0xRRGGBB): the deal list stretches it over the whole picture element.
Text solid_bmp(std::uint32_t rgb)
{
    const auto le32 = [](std::uint32_t value) {
        return Text{static_cast<char>(value), static_cast<char>(value >> 8), static_cast<char>(value >> 16),
                    static_cast<char>(value >> 24)};
    };
    const Text row = Text{static_cast<char>(rgb), static_cast<char>(rgb >> 8), static_cast<char>(rgb >> 16)} +
                     Text{static_cast<char>(rgb), static_cast<char>(rgb >> 8), static_cast<char>(rgb >> 16)} +
                     Text(2, '\0'); // rows padded to 4 bytes
    return "BM" + le32(14 + 40 + 2 * row.size()) + le32(0) + le32(14 + 40) + le32(40) + le32(2) + le32(2) +
           Text{1, 0, 24, 0} + le32(0) + le32(2 * row.size()) + le32(2835) + le32(2835) + le32(0) + le32(0) + row + row;
}

// Each test picture has a colour of its own: the file's number in red, the record's in green.
std::uint32_t colour_of(int file, int record)
{
    return static_cast<std::uint32_t>(0x20 + 0x18 * file) << 16 |
           static_cast<std::uint32_t>(0x08 + 0x0B * record) << 8 | 0x80;
}

struct TestFile
{
    const char* name;
    int records;
    int named_record; // the record named "Zephyr …", 0 for none
};

const TestFile test_files[] = {
    {"shuju.ini", 10, 0}, {"nvzhuan.dat", 20, 0}, {"nanzhuan.dat", 3, 2}, {"xiebao.dat", 2, 1}};

struct Screen
{
    int width;
    bool compact;
};

void PrintTo(const Screen& screen, std::ostream* out)
{
    *out << screen.width << " pixels wide";
}

class StartPaths : public ::testing::TestWithParam<Screen>
{
protected:
    void SetUp() override
    {
        testing_api::set_dialog_observer(
            [](const testing_api::DialogSeen&) { return testing_api::DialogResponse::close_now; });
        testing_api::override_display_mode(
            platform::DisplayMode{24, static_cast<std::uint16_t>(GetParam().width), 768, 60});
        for (int file = 0; file < static_cast<int>(std::size(test_files)); ++file) {
            Text records;
            for (int record = 1; record <= test_files[file].records; ++record) {
                const Text picture = "/pictures/" + std::to_string(file) + "-" + std::to_string(record) + ".bmp";
                host_.server().serve(picture, solid_bmp(colour_of(file, record)));
                const Text name = record == test_files[file].named_record ? "Zephyr " : "item ";
                records +=
                    "商品图片[" + host_.server().url(picture) + "]商品名字[" + name + std::to_string(record) + "]|";
            }
            host_.serve_data_file(test_files[file].name, records + "更新[2016-12-05 10:00]");
        }
    }

    void TearDown() override
    {
        testing_api::set_caption_observer({});
        testing_api::set_dialog_observer({});
        testing_api::override_display_mode(std::nullopt);
        for (const char* window : {names::loading_window, names::main_window})
            platform::destroy_window(window);
        set_program_state(nullptr);
    }

    // The program's own start: its state, then the main window, whose created event runs the start
    // sequence; done once the loading window has handed over.
    void start()
    {
        init_program_state();
        ASSERT_TRUE(platform::load_window(main_window_layout()));
        ASSERT_TRUE(testing_api::wait_until([] { return testing_api::window_visible(main_window); }, 15000));
    }

    std::shared_ptr<platform::DealList> deal_list() const { return platform::deal_list(main_window, names::deal_list); }

    // The colour painted at the centre of the picture of the card in `slot` (0 to 7) of the page on show.
    std::uint32_t picture_centre(int slot) const
    {
        const int cell_width = GetParam().compact ? 190 : 255;
        const int cell_height = GetParam().compact ? 265 : 323;
        const int picture_centre = GetParam().compact ? 5 + 90 : 5 + 120;
        return testing_api::pixel(main_window, names::deal_list, slot % 4 * (cell_width + 5) + picture_centre,
                                  slot / 4 * (cell_height + 5) + picture_centre) &
               0xFFFFFF;
    }

    struct Picture
    {
        int file;
        int record;
    };

    // Waits until the cards of the page on show, from the first, carry these pictures.
    ::testing::AssertionResult pictures_painted(const std::vector<Picture>& pictures) const
    {
        const auto painted = [&] {
            for (std::size_t slot = 0; slot < pictures.size(); ++slot) {
                if (picture_centre(static_cast<int>(slot)) != colour_of(pictures[slot].file, pictures[slot].record))
                    return false;
            }
            return true;
        };
        if (testing_api::wait_until(painted, 10000))
            return ::testing::AssertionSuccess();
        auto failure = ::testing::AssertionFailure();
        for (std::size_t slot = 0; slot < pictures.size(); ++slot) {
            failure << "slot " << slot << ": 0x" << std::hex << picture_centre(static_cast<int>(slot)) << " for 0x"
                    << colour_of(pictures[slot].file, pictures[slot].record) << std::dec << "; ";
        }
        return failure;
    }

    // The pictures of records first to last of one file.
    static std::vector<Picture> records_of(int file, int first, int last)
    {
        std::vector<Picture> pictures;
        for (int record = first; record <= last; ++record)
            pictures.push_back({file, record});
        return pictures;
    }

    bool page_label_reads(const Text& label) const
    {
        return platform::control(main_window, names::page_label).caption() == label;
    }

    LoopbackDataHost host_;
};

TEST_P(StartPaths, FirstHomeShowDefinesTheTemplateOfTheScreensLayout)
{
    start();
    const auto list = deal_list();
    ASSERT_TRUE(list);
    using Element = platform::TemplateElement;
    using enum platform::ElementKind;
    const platform::TextStyle price_style{"随意", 32, 3, 255, 3};
    const bool compact = GetParam().compact;
    const std::vector<Element> expected = {
        compact ? Element{1, picture, 5, 5, 180, 180, false, {}, {}}
                : Element{1, picture, 5, 5, 240, 240, false, {}, {}},
        compact ? Element{2, text, 5, 185, 180, 50, true, {}, 0xFF0000}
                : Element{2, text, 5, 257, 247, 39, true, {}, 0xFF0000},
        compact ? Element{3, text, 5, 220, 105, 100, false, price_style, 0x0000FF}
                : Element{3, text, 5, 285, 105, 100, false, price_style, 0x0000FF},
        {4, skinned_button, 0, 0, 1, 1, false, platform::TextStyle{"点我进店铺", 13, 2, 255, 3}, {}},
        {5, skinned_button, 0, 0, 1, 1, false, platform::TextStyle{"点我领优惠券哦", 13, 2, 255, 3}, {}},
        {6, text, 1, 1, 1, 1, true, {}, 0xFF0000},
        {7, text, 155, 207, 135, 20, false, {}, 0x0000FF},
    };
    const std::vector<Element> built = list->template_elements();
    ASSERT_EQ(built.size(), expected.size());
    for (std::size_t i = 0; i < built.size(); ++i) {
        const Element& e = expected[i];
        const Element& b = built[i];
        SCOPED_TRACE("element " + std::to_string(e.number));
        EXPECT_EQ(std::tie(b.number, b.kind, b.left, b.top, b.width, b.height, b.wraps),
                  std::tie(e.number, e.kind, e.left, e.top, e.width, e.height, e.wraps));
        EXPECT_EQ(b.colour, e.colour);
        ASSERT_EQ(b.style.has_value(), e.style.has_value());
        if (e.style) {
            EXPECT_EQ(
                std::tie(b.style->face, b.style->size_px, b.style->style, b.style->opacity, b.style->render_hint),
                std::tie(e.style->face, e.style->size_px, e.style->style, e.style->opacity, e.style->render_hint));
        }
    }
}

TEST_P(StartPaths, PicturesReachTheirCardsAfterEveryFill)
{
    start();
    const auto list = deal_list();
    ASSERT_TRUE(list);

    // Home list (file 0): 10 cards, the first page's 8 pictures.
    EXPECT_TRUE(pictures_painted(records_of(0, 1, 8)));

    // A category fill (file 1, 女装, 20 records), then a page turn.
    ASSERT_TRUE(testing_api::click(main_window, "女装_按钮"));
    EXPECT_TRUE(pictures_painted(records_of(1, 1, 8)));
    ASSERT_TRUE(testing_api::wait_until([&] { return page_label_reads("1/3"); }, 5000));
    ASSERT_TRUE(testing_api::click(main_window, "后一页按钮"));
    EXPECT_TRUE(pictures_painted(records_of(1, 9, 16)));

    // A fill on a runtime thread (file 2, 男装).
    ASSERT_TRUE(testing_api::click(main_window, "男装_按钮"));
    EXPECT_TRUE(pictures_painted(records_of(2, 1, 3)));

    // A search: 男装's record 2 comes before 鞋包's record 1 (file 3).
    platform::control(main_window, names::search_box).set_caption("zephyr");
    ASSERT_TRUE(testing_api::click(main_window, "按钮EX1"));
    ASSERT_TRUE(testing_api::wait_until([&] { return list->card_count() == 2 && page_label_reads("1/1"); }, 5000));
    EXPECT_TRUE(pictures_painted({{2, 2}, {3, 1}}));
}

TEST_P(StartPaths, OnlyTheLeftButtonReleaseOnTheTrayIconRestoresTheWindow)
{
    start();
    ASSERT_TRUE(testing_api::click(main_window, "缩小按钮"));
    ASSERT_TRUE(testing_api::wait_until([] { return !testing_api::window_visible(main_window); }, 5000));
    ASSERT_TRUE(testing_api::tray_icon_present(main_window));

    // A double click, a right button or the context menu: nothing happens.
    for (const platform::TrayEvent event : {platform::TrayEvent::double_click, platform::TrayEvent::context}) {
        SCOPED_TRACE("kind " + std::to_string(static_cast<int>(event)));
        ASSERT_TRUE(testing_api::simulate_tray_event(main_window, event));
        testing_api::run_events_for(200);
        EXPECT_FALSE(testing_api::window_visible(main_window));
    }
    // The left button released: the window comes back and the icon stays.
    ASSERT_TRUE(testing_api::simulate_tray_event(main_window, platform::TrayEvent::left_button_released));
    EXPECT_TRUE(testing_api::wait_until([] { return testing_api::window_visible(main_window); }, 5000));
    EXPECT_TRUE(testing_api::tray_icon_present(main_window));
}

INSTANTIATE_TEST_SUITE_P(Screens, StartPaths, ::testing::Values(Screen{1920, false}, Screen{1360, true}),
                         [](const ::testing::TestParamInfo<Screen>& info) {
                             return info.param.compact ? "compact" : "normal";
                         });

} // namespace
} // namespace quvanto::testing
