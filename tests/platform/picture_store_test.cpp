// The picture store: which bytes become pictures, and the handles the deal list is given.
#include "platform/deal_list/internal/decode_turns.h"
#include "platform/deal_list/internal/jpeg_decode_cost.h"
#include "platform/deal_list/internal/picture_registry.h"
#include "platform/deal_list/internal/picture_size.h"
#include "platform/deal_list/internal/png_decode_cost.h"
#include "platform/deal_list/picture_store.h"
#include "tests/support/jpeg_maker.h"
#include "tests/support/png_maker.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace {

using platform::Bytes;
using platform::PictureStore;
using quvanto::testing::grey_jpeg;
using quvanto::testing::JpegSampling;
using quvanto::testing::JpegScans;
using quvanto::testing::PngPixels;

// Waits until the condition holds, up to a bound far beyond any healthy run; false if it never does.
bool eventually(const std::function<bool()>& condition)
{
    const auto give_up_at = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > give_up_at)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The JPEG with `count` empty segments of the kind `marker` after its start.
Bytes with_segments(Bytes jpeg, std::uint8_t marker, int count)
{
    for (int i = 0; i < count; ++i)
        jpeg.insert(jpeg.begin() + 2, {0xFF, marker, 0x00, 0x02});
    return jpeg;
}

// Picture bytes and the size the store must decode them to.
struct DecodeCase
{
    const char* label;
    Bytes bytes;
    QSize size;
};

Bytes saved(const char* format, QSize size = {3, 2})
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::green);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format)) << format;
    return Bytes(data.begin(), data.end());
}

// Qt writes no GIF: a 1 x 1 one, byte by byte.
Bytes tiny_gif()
{
    const unsigned char gif[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80,
                                 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x21, 0xF9, 0x04,
                                 0x01, 0x00, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x01,
                                 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};
    return Bytes(std::begin(gif), std::end(gif));
}

// A BMP header that claims 20000 x 20000 pixels (400 megapixels) and carries almost no pixel data.
Bytes huge_bmp_header()
{
    Bytes bytes(54 + 64, 0);
    const auto put = [&](std::size_t at, std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put(2, static_cast<std::uint32_t>(bytes.size()), 4);
    put(10, 54, 4);    // pixel data offset
    put(14, 40, 4);    // info header size
    put(18, 20000, 4); // width
    put(22, 20000, 4); // height
    put(26, 1, 2);     // planes
    put(28, 24, 2);    // bits per pixel
    return bytes;
}

TEST(PictureStoreTest, DecodesEachFormatInOrder)
{
    PictureStore store;
    store.create();
    const DecodeCase cases[] = {
        {"PNG", saved("PNG"), {3, 2}},
        {"JPEG", saved("JPEG"), {3, 2}},
        {"BMP", saved("BMP"), {3, 2}},
        {"GIF", tiny_gif(), {1, 1}},
    };
    int expected_index = 0;
    for (const DecodeCase& c : cases) {
        EXPECT_EQ(store.add_picture(c.bytes), ++expected_index) << c.label;
        const std::int64_t handle = store.bitmap(expected_index);
        const platform::detail::PicturePtr picture = platform::detail::find_picture(handle);
        ASSERT_TRUE(picture) << c.label;
        EXPECT_EQ(picture->size(), c.size) << c.label;
    }
    EXPECT_EQ(store.count(), 4);
}

TEST(PictureStoreTest, RefusesWhatIsNoPictureOrTooLarge)
{
    PictureStore store;
    store.create();
    const char garbage[] = "<html>404 Not Found</html>";
    const Bytes png = saved("PNG");
    struct Case
    {
        const char* label;
        Bytes bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"garbage", Bytes(garbage, garbage + std::strlen(garbage))},
        {"a PNG cut short", Bytes(png.begin(), png.begin() + 20)},
        {"400 megapixels in the header", huge_bmp_header()},
        {"a format outside the four", saved("PPM")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(store.add_picture(c.bytes), -1) << c.label;
    EXPECT_EQ(store.count(), 0);
}

TEST(PictureStoreTest, DecodesNoLargerThanTheLargestPictureElement)
{
    platform::detail::note_picture_element(240, 240);
    platform::detail::note_picture_element(180, 180); // the compact layout's, smaller
    PictureStore store;
    store.create();
    const DecodeCase cases[] = {
        {"JPEG larger both ways", saved("JPEG", {1000, 1000}), {240, 240}},
        {"PNG wider only", saved("PNG", {1000, 100}), {240, 100}},
        {"BMP smaller", saved("BMP", {100, 50}), {100, 50}},
    };
    for (const DecodeCase& c : cases) {
        const platform::detail::PicturePtr picture =
            platform::detail::find_picture(store.bitmap(store.add_picture(c.bytes)));
        ASSERT_TRUE(picture) << c.label;
        EXPECT_EQ(picture->size(), c.size) << c.label;
        const QColor middle = picture->pixelColor(picture->width() / 2, picture->height() / 2);
        EXPECT_TRUE(middle.green() > 240 && middle.red() < 16 && middle.blue() < 16) << c.label << ": JPEG is near";
    }
}

TEST(PictureStoreTest, ReadsWhatAJpegDecoderWillAllocateFromItsHeader)
{
    const std::vector<JpegSampling> grey = {{1, 1}};
    const std::vector<JpegSampling> full_colour = {{1, 1}, {1, 1}, {1, 1}};
    const std::vector<JpegSampling> quarter_colour = {{2, 2}, {1, 1}, {1, 1}};
    const std::vector<JpegSampling> half_colour = {{2, 1}, {1, 1}, {1, 1}};
    struct Case
    {
        const char* label;
        Bytes bytes;
        QSize drawn;
        std::uint64_t expected;
    };
    const Case cases[] = {
        // 1024 x 1024 blocks of 128 bytes per component, and the picture decoded at 1/8: 1024 x 1024 x 4.
        {"progressive 8192 x 8192, full colour",
         grey_jpeg(8192, 8192, JpegScans::progressive, full_colour),
         {240, 240},
         3ULL * 1024 * 1024 * 128 + 1024 * 1024 * 4},
        {"baseline 8192 x 8192, one scan",
         grey_jpeg(8192, 8192, JpegScans::interleaved, full_colour),
         {240, 240},
         1024 * 1024 * 4},
        // Luma 126 x 126 blocks (whole MCUs of 2 x 2), each chroma 63 x 63; decoded at 2/8: 251 x 250.
        {"progressive 1001 x 999, quarter colour",
         grey_jpeg(1001, 999, JpegScans::progressive, quarter_colour),
         {240, 240},
         (126 * 126 + 2 * 63 * 63) * 128 + 251 * 250 * 4},
        {"baseline 1001 x 999, a scan per component",
         grey_jpeg(1001, 999, JpegScans::one_per_component, quarter_colour),
         {240, 240},
         (126 * 126 + 2 * 63 * 63) * 128 + 251 * 250 * 4},
        // Luma 3 blocks across rounded up to 4, 2 down; each chroma 2 x 2; decoded whole.
        {"progressive 17 x 9, half colour",
         grey_jpeg(17, 9, JpegScans::progressive, half_colour),
         {17, 9},
         (4 * 2 + 2 * 2 * 2) * 128 + 17 * 9 * 4},
        {"baseline grey, decoded whole", grey_jpeg(100, 50, JpegScans::interleaved, grey), {100, 50}, 100 * 50 * 4},
    };
    for (const Case& c : cases) {
        const auto layout = platform::detail::read_jpeg_layout(c.bytes.data(), c.bytes.size());
        ASSERT_TRUE(layout) << c.label;
        EXPECT_EQ(platform::detail::jpeg_decode_bytes(*layout, c.drawn.width(), c.drawn.height()), c.expected)
            << c.label;
    }

    // Stray bytes before a marker are skipped, as the decoder skips them.
    Bytes stray = grey_jpeg(8192, 8192, JpegScans::progressive, grey);
    const std::size_t after_quantisation = 2 + 4 + 65;
    stray.insert(stray.begin() + after_quantisation, {'x', 'y', 0xFF, 0x00, 0xFF});
    const auto stray_layout = platform::detail::read_jpeg_layout(stray.data(), stray.size());
    ASSERT_TRUE(stray_layout);
    EXPECT_TRUE(stray_layout->whole_picture_coefficients);
    EXPECT_EQ(stray_layout->width, 8192u);

    // Markers it cannot follow.
    const Bytes baseline = grey_jpeg(64, 64, JpegScans::interleaved, grey);
    Bytes lossless = baseline;
    std::replace(lossless.begin() + 2, lossless.end(), std::uint8_t{0xC0}, std::uint8_t{0xC3});
    const Bytes unread[] = {saved("PNG"), Bytes(baseline.begin(), baseline.begin() + 100), lossless};
    for (const Bytes& bytes : unread)
        EXPECT_FALSE(platform::detail::read_jpeg_layout(bytes.data(), bytes.size()));
}

TEST(PictureStoreTest, CountsAJpegsScansAndTheBlocksTheyGoOver)
{
    const std::vector<JpegSampling> full_colour = {{1, 1}, {1, 1}, {1, 1}};
    const std::vector<JpegSampling> quarter_colour = {{2, 2}, {1, 1}, {1, 1}};
    const Bytes progressive = grey_jpeg(64, 64, JpegScans::progressive);
    // Its first scan's data is 64 bits of zeros: cut in the middle of them.
    const Bytes cut(progressive.begin(), progressive.end() - 6);
    Bytes unknown_component = grey_jpeg(64, 64, JpegScans::progressive, {{1, 1}}, 1);
    unknown_component[unknown_component.size() - 2 - 5] = 9; // the empty scan's component id
    struct Case
    {
        const char* label;
        Bytes bytes;
        std::optional<std::pair<std::uint32_t, std::uint64_t>> scans_and_blocks;
    };
    const Case cases[] = {
        // 8 x 8 blocks of each component of 64 x 64
        {"baseline, one scan", grey_jpeg(64, 64, JpegScans::interleaved, full_colour), {{1, 3 * 64}}},
        {"baseline, a scan per component", grey_jpeg(64, 64, JpegScans::one_per_component, full_colour), {{3, 3 * 64}}},
        // luma 2 x 2 times the blocks of each chroma component
        {"progressive, quarter colour, then 2 empty scans of its luma",
         grey_jpeg(64, 64, JpegScans::progressive, quarter_colour, 2),
         {{3, 64 + 2 * 16 + 2 * 64}}},
        {"grey, then 1000 empty scans", grey_jpeg(64, 64, JpegScans::progressive, {{1, 1}}, 1000), {{1001, 1001 * 64}}},
        {"cut in its first scan's data", cut, {{1, 64}}},
        {"a scan of a component the frame has not", unknown_component, std::nullopt},
    };
    // Comment, EXIF and profile segments are counted before the frame and between scans; others not.
    Bytes segments = with_segments(grey_jpeg(64, 64, JpegScans::progressive, {{1, 1}}, 1), 0xFE, 2);
    segments.insert(segments.end() - 2 - 10, {0xFF, 0xE1, 0x00, 0x02, 0xFF, 0xE5, 0x00, 0x02});
    const auto segments_layout = platform::detail::read_jpeg_layout(segments.data(), segments.size());
    ASSERT_TRUE(segments_layout);
    EXPECT_EQ(segments_layout->kept_segments, 3u);
    EXPECT_EQ(segments_layout->scans, 2u);

    for (const Case& c : cases) {
        const auto layout = platform::detail::read_jpeg_layout(c.bytes.data(), c.bytes.size());
        ASSERT_EQ(layout.has_value(), c.scans_and_blocks.has_value()) << c.label;
        if (!layout)
            continue;
        EXPECT_EQ(layout->scans, c.scans_and_blocks->first) << c.label;
        EXPECT_EQ(layout->scan_blocks, c.scans_and_blocks->second) << c.label;
    }
}

TEST(PictureStoreTest, ReadsWhatAPngDecoderKeepsBesideItsPixels)
{
    constexpr std::uint64_t limit = 100'000;
    const Bytes texts = quvanto::testing::png_with_texts(3, 1000);
    Bytes not_header_first = texts;
    not_header_first[12] = 'X'; // IHDR's kind
    struct Case
    {
        const char* label;
        Bytes bytes;
        std::optional<platform::detail::PngLayout> expected;
    };
    const Case cases[] = {
        {"no chunk kept", quvanto::testing::solid_png(300, 200), {{300, 200, false, 0, 0}}},
        {"16-bit grey, interlaced",
         quvanto::testing::solid_png(30, 20, PngPixels::grey_16bit_interlaced),
         {{30, 20, true, 0, 0}}},
        // each: "Comment", its end and the method byte, then 1000 bytes inflated
        {"three compressed texts", texts, {{1, 1, false, 3, 3 * (9 + 1000)}}},
        {"cut in its second text", Bytes(texts.begin(), texts.begin() + 33 + 40), {{1, 1, false, 1, 9 + 1000}}},
        // inflating stops past the limit
        {"texts inflating far past the limit",
         quvanto::testing::png_with_texts(5, 1'000'000),
         {{1, 1, false, 5, limit + 1}}},
        {"a JPEG", grey_jpeg(64, 64, JpegScans::interleaved), std::nullopt},
        {"a first chunk other than the header", not_header_first, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto layout = platform::detail::read_png_layout(c.bytes.data(), c.bytes.size(), limit);
        ASSERT_EQ(layout.has_value(), c.expected.has_value()) << c.label;
        if (!layout)
            continue;
        EXPECT_EQ(layout->width, c.expected->width) << c.label;
        EXPECT_EQ(layout->height, c.expected->height) << c.label;
        EXPECT_EQ(layout->interlaced, c.expected->interlaced) << c.label;
        EXPECT_EQ(layout->kept_chunks, c.expected->kept_chunks) << c.label;
        EXPECT_EQ(layout->kept_bytes, c.expected->kept_bytes) << c.label;
    }
}

// The same 8192 x 8192 picture as baseline decodes: large_pictures_test shows it, as its reduction runs on
// Qt's own threads, which ThreadSanitizer (that runs this test too) cannot see into.
TEST(PictureStoreTest, AdmitsAJpegByWhatItsDecoderWillAllocate)
{
    platform::detail::note_picture_element(240, 240);
    PictureStore store;
    store.create();
    struct Case
    {
        const char* label;
        Bytes bytes;
        bool decoded;
    };
    const Case cases[] = {
        {"progressive 8192 x 8192: 128 MB of coefficients", grey_jpeg(8192, 8192, JpegScans::progressive), false},
        {"4096 x 4096 in a scan per component: 96 MB of coefficients",
         grey_jpeg(4096, 4096, JpegScans::one_per_component, {{1, 1}, {1, 1}, {1, 1}}), false},
        {"progressive 2000 x 2000, quarter colour: 12 MB",
         grey_jpeg(2000, 2000, JpegScans::progressive, {{2, 2}, {1, 1}, {1, 1}}), true},
    };
    for (const Case& c : cases) {
        const int index = store.add_picture(c.bytes);
        EXPECT_EQ(index > 0, c.decoded) << c.label;
        if (index <= 0)
            continue;
        const platform::detail::PicturePtr picture = platform::detail::find_picture(store.bitmap(index));
        ASSERT_TRUE(picture) << c.label;
        EXPECT_EQ(picture->size(), platform::detail::largest_picture_size()) << c.label;
        EXPECT_NEAR(picture->pixelColor(120, 120).red(), 128, 2) << c.label << ": the grey it holds";
    }
}

// What a decoder does before the first pixel, besides the image Qt's allocation limit counts: each case
// over a bound, beside the same kind of picture within it.
TEST(PictureStoreTest, RefusesAPictureWhoseDecoderWouldDoFarMoreThanARealOnes)
{
    platform::detail::note_picture_element(240, 240);
    PictureStore store;
    store.create();
    // A segment whose length does not cover its own length bytes: the decoder goes on after them, the
    // reader cannot tell where the segment ends.
    Bytes unfollowed = grey_jpeg(64, 64, JpegScans::interleaved);
    unfollowed.insert(unfollowed.begin() + 2, {0xFF, 0xE1, 0x00, 0x00});
    struct Case
    {
        const char* label;
        Bytes bytes;
        bool decoded;
        int grey; // what a decoded picture shows
    };
    const Case cases[] = {
        {"progressive, 10 scans", grey_jpeg(200, 200, JpegScans::progressive, {{1, 1}}, 9), true, 128},
        {"progressive, 101 scans", grey_jpeg(64, 64, JpegScans::progressive, {{1, 1}}, 100), false, 0},
        {"progressive 4096 x 4096 in 65 scans: 17 million blocks gone over",
         grey_jpeg(4096, 4096, JpegScans::progressive, {{1, 1}}, 64), false, 0},
        {"a JPEG whose markers cannot be followed", unfollowed, false, 0},
        {"a JPEG with 256 comments", with_segments(grey_jpeg(64, 64, JpegScans::interleaved), 0xFE, 256), true, 128},
        {"a JPEG with 257 EXIF segments", with_segments(grey_jpeg(64, 64, JpegScans::interleaved), 0xE1, 257), false,
         0},
        {"a PNG with 3 texts", quvanto::testing::png_with_texts(3, 1000), true, 0x66},
        {"a PNG with 65 texts", quvanto::testing::png_with_texts(65, 10), false, 0},
        {"a PNG with 2 texts of 600 kB inflated", quvanto::testing::png_with_texts(2, 600'000), false, 0},
        // 33 MB built within Qt's limit, then 134 MB converted (large_pictures_test shows a smaller one, as Qt
        // converts and reduces it on threads of its own, which ThreadSanitizer cannot see into)
        {"16-bit grey 4090 x 4090, interlaced",
         quvanto::testing::solid_png(4090, 4090, PngPixels::grey_16bit_interlaced), false, 0},
    };
    for (const Case& c : cases) {
        const int index = store.add_picture(c.bytes);
        EXPECT_EQ(index > 0, c.decoded) << c.label;
        if (index <= 0)
            continue;
        const platform::detail::PicturePtr picture = platform::detail::find_picture(store.bitmap(index));
        ASSERT_TRUE(picture) << c.label;
        EXPECT_NEAR(picture->pixelColor(0, 0).green(), c.grey, 2) << c.label;
    }
}

TEST(PictureStoreTest, HoldsOnlyItsNewestPicturesUntilACardTakesThem)
{
    PictureStore store;
    store.create();
    const std::int64_t first = store.bitmap(store.add_picture(saved("PNG")));
    const std::weak_ptr<const QImage> first_pixels = platform::detail::find_picture(first);
    const platform::detail::PicturePtr taken = platform::detail::find_picture(first);
    ASSERT_TRUE(taken);
    const std::int64_t second = store.bitmap(store.add_picture(saved("PNG")));
    for (int i = 0; i < 16; ++i)
        ASSERT_GT(store.add_picture(saved("PNG")), 0);

    EXPECT_FALSE(first_pixels.expired()) << "held by whoever took it";
    EXPECT_FALSE(platform::detail::find_picture(second)) << "16 newer pictures later, an untaken one is freed";
    EXPECT_EQ(store.count(), 18) << "every add keeps its index";
    EXPECT_EQ(store.bitmap(2), second) << "and its handle";
}

TEST(PictureStoreTest, TakesPicturesOnlyWhileCreatedAndBoundsItsIndexes)
{
    PictureStore store;
    const Bytes png = saved("PNG");
    EXPECT_EQ(store.add_picture(png), -1) << "before the first create";

    store.create();
    ASSERT_EQ(store.add_picture(png), 1);
    ASSERT_EQ(store.add_picture(png), 2);
    for (const int outside : {-1, 0, 3})
        EXPECT_EQ(store.bitmap(outside), -1) << "index " << outside;
    const std::int64_t first = store.bitmap(1);
    EXPECT_GT(first, 0);
    EXPECT_NE(store.bitmap(2), first);

    store.destroy_pictures();
    EXPECT_EQ(store.count(), 0);
    EXPECT_FALSE(platform::detail::find_picture(first)) << "the handle is gone with its picture";
    EXPECT_EQ(store.add_picture(png), -1) << "destroyed: nothing until the next create";
    store.create();
    EXPECT_EQ(store.add_picture(png), 1);
    EXPECT_NE(store.bitmap(1), first) << "handles are never reused";
}

TEST(PictureStoreTest, PicturesDecodeOnlyInTheirTurnAndALoaderNoLongerWantedGivesUpItsPlace)
{
    using platform::detail::DecodeTurns;
    DecodeTurns& turns = platform::detail::picture_decode_turns();
    const int at_once = turns.free_turns();
    ASSERT_GE(at_once, 1);
    ASSERT_LE(at_once, 4) << "a few decodes at once, whatever the machine";

    PictureStore store;
    store.create();
    const Bytes png = saved("PNG");
    std::vector<DecodeTurns::Turn> taken;
    for (int i = 0; i < at_once; ++i)
        taken.push_back(*turns.wait({}));
    EXPECT_EQ(turns.free_turns(), 0);

    // Every turn is taken: this add waits, and leaves the queue once it is no longer wanted.
    std::atomic<bool> wanted{true};
    std::atomic<int> unwanted_index{0};
    std::thread unwanted([&] { unwanted_index = store.add_picture(png, [&wanted] { return !wanted; }); });
    EXPECT_TRUE(eventually([&] { return turns.waiters() == 1; }));
    wanted = false;
    EXPECT_TRUE(eventually([&] { return turns.waiters() == 0; })) << "a loader no longer wanted keeps its place";

    // A waiter that is still wanted gets the first turn that ends.
    std::atomic<int> index{0};
    std::thread waiter([&] { index = store.add_picture(png); });
    EXPECT_TRUE(eventually([&] { return turns.waiters() == 1; }));
    EXPECT_EQ(store.count(), 0) << "decoded without a turn";
    taken.pop_back();
    waiter.join();
    unwanted.join();
    EXPECT_EQ(unwanted_index, -1);
    EXPECT_EQ(index, 1);
    taken.clear();
    EXPECT_EQ(turns.free_turns(), at_once) << "every turn comes back";
}

TEST(PictureStoreTest, DecodeTurnsComeInTheOrderAsked)
{
    using platform::detail::DecodeTurns;
    DecodeTurns turns(1);
    std::optional<DecodeTurns::Turn> first = turns.wait({});
    std::mutex order_mutex;
    std::vector<int> order;
    std::vector<std::thread> waiters;
    for (int i = 0; i < 4; ++i) {
        waiters.emplace_back([&, i] {
            const auto turn = turns.wait({});
            std::lock_guard lock(order_mutex);
            order.push_back(i);
        });
        // Each waiter holds its place in the queue before the next one asks.
        EXPECT_TRUE(eventually([&] { return turns.waiters() == i + 1; })) << "waiter " << i;
    }
    first.reset();
    for (std::thread& waiter : waiters)
        waiter.join();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
}

TEST(PictureStoreTest, ATurnThatEndsGoesToTheOldestWaiterNotToANewcomer)
{
    using platform::detail::DecodeTurns;
    DecodeTurns turns(1);
    std::optional<DecodeTurns::Turn> held = turns.wait({});
    // The oldest waiter is kept inside its question whether it is still wanted (outside the queue's lock,
    // its place kept) while the turn ends and a newcomer asks.
    std::atomic<bool> asking{false};
    std::atomic<bool> may_answer{false};
    std::atomic<bool> oldest_served{false};
    std::thread oldest([&] {
        const auto turn = turns.wait([&] {
            asking = true;
            while (!may_answer)
                std::this_thread::yield();
            return false;
        });
        oldest_served = turn.has_value();
    });
    EXPECT_TRUE(eventually([&] { return asking.load(); }));
    held.reset();
    EXPECT_FALSE(turns.wait([] { return true; }).has_value()) << "the newcomer took the turn ahead of its elder";
    may_answer = true;
    oldest.join();
    EXPECT_TRUE(oldest_served);
    EXPECT_EQ(turns.free_turns(), 1);
    EXPECT_EQ(turns.waiters(), 0);
}

} // namespace
