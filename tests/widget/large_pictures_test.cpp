// Very large pictures from a loopback server: the loader shows what the program can decode within its
// bounds, refuses the rest, and goes on with the next card.
#include "catalogue/picture_loader.h"

#include "tests/support/catalogue_test_window.h"
#include "tests/support/jpeg_maker.h"
#include "tests/support/loopback_server.h"
#include "tests/support/png_maker.h"

#include <gtest/gtest.h>

namespace quvanto {
namespace {

class LargePicturesTest : public testing::CatalogueWindowTest
{
protected:
    void SetUp() override
    {
        CatalogueWindowTest::SetUp();
        // The template gets a 240 x 240 picture element at column 1, which is the column the
        // addresses are written to. 240 is the size the tests mean by "the size it is drawn at".
        deal_list()->add_template_element(1, platform::ElementKind::picture, 5, 5, 240, 240, false);
    }

    // The picture bytes are served unchanged as the response body.
    void serve(const Text& path, const Bytes& picture) { host.serve(path, Text(picture.begin(), picture.end())); }

    testing::LoopbackServer host;
};

TEST_F(LargePicturesTest, ShowsWhatFitsItsBoundsAndRefusesTheRest)
{
    serve("/8000.png", testing::solid_png(8000, 8000));
    serve("/30000.png", testing::png_header_only(30000, 30000));
    serve("/small.png", testing::solid_png(300, 200));
    serve("/progressive.jpg", testing::grey_jpeg(8192, 8192, testing::JpegScans::progressive));
    serve("/baseline.jpg", testing::grey_jpeg(8192, 8192, testing::JpegScans::interleaved));
    serve("/16bit.png", testing::solid_png(1000, 1000, testing::PngPixels::grey_16bit_interlaced));
    serve("/16bit-4090.png", testing::solid_png(4090, 4090, testing::PngPixels::grey_16bit_interlaced));
    const auto list = deal_list();
    // The generation from delete_all() must be passed to each card write. Column 1 holds the
    // picture's address.
    const platform::DealList::Generation generation = list->delete_all();
    for (const char* path : {"/8000.png", "/30000.png", "/small.png", "/progressive.jpg", "/baseline.jpg", "/16bit.png",
                             "/16bit-4090.png"}) {
        const int card = list->append_card(generation);
        list->set_text(generation, card, 1, host.url(path));
    }

    // All seven cards fit on the first page of eight, so each one is loaded.
    load_page_pictures();

    // value() is positive when a picture was set and -1 when the picture was refused or failed.
    EXPECT_GT(list->value(1, 1), 0) << "8000 x 8000: decoded at the size it is drawn at";
    EXPECT_EQ(list->value(2, 1), -1) << "30000 x 30000: over the cap, refused from its header";
    EXPECT_GT(list->value(3, 1), 0) << "the card after it still gets its picture";
    EXPECT_EQ(list->value(4, 1), -1) << "progressive 8192 x 8192: its decoder would keep 128 MB, refused";
    EXPECT_GT(list->value(5, 1), 0) << "the same picture as baseline: decoded at the size it is drawn at";
    EXPECT_GT(list->value(6, 1), 0) << "16-bit grey 1000 x 1000, interlaced: built whole, converted and reduced";
    EXPECT_EQ(list->value(7, 1), -1) << "16-bit grey 4090 x 4090, interlaced: its conversion would take 134 MB";
    // Four pictures are stored: the 8000 PNG, the small PNG, the baseline JPEG and the 1000 x 1000
    // 16-bit PNG. Refused pictures are not stored.
    EXPECT_EQ(state_->picture_store.count(), 4);
}

} // namespace
} // namespace quvanto
