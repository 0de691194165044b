/*
 * Tests the catalogue code. It checks the fixed load and search orders of the categories, and
 * RecordList::split cutting a decoded buffer into '|'-separated records while giving back the
 * memory pages past the text. It checks cut_deal_record and cut_deal_name taking tagged fields out
 * of a record and trimming shown fields on character boundaries. It also checks the rounding of
 * load progress to whole percents.
 */
#include "catalogue/categories.h"
#include "catalogue/deal_record.h"
#include "catalogue/home_list.h"
#include "catalogue/record_list.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace quvanto {
namespace {

TEST(Categories, LoadAndSearchOrders)
{
    std::vector<Text> load_files;
    for (const Category* row : categories_in_load_order())
        load_files.emplace_back(row->file_name);
    EXPECT_EQ(load_files,
              (std::vector<Text>{"peishi.dat", "xiebao.dat", "muyin.dat", "chihuo.dat", "jiadian.dat",
                                 "shoujipeijian.dat", "nanzhuan.dat", "nvzhuan.dat", "wuyuan.dat", "meizhuan.dat"}));

    // The search order holds eight categories against ten loaded files, and in a different
    // sequence.
    std::vector<CategoryKey> searched;
    for (const Category* row : categories_in_search_order())
        searched.push_back(row->key);
    using enum CategoryKey;
    EXPECT_EQ(searched, (std::vector<CategoryKey>{womenswear, menswear, phone_accessories, appliances, food,
                                                  mother_baby, shoes_bags, accessories}));
}

// Whether each whole page in [begin, end) is resident: the pages that hold any of it, from its first whole
// page to its last.
std::vector<bool> resident_pages(const void* begin, const void* end)
{
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    // Rounds begin up to a page boundary and end down to one. With 4096-byte pages, begin 5000 and
    // end 20000 give first 8192 and last 16384, so two whole pages are checked.
    const std::uintptr_t first = (reinterpret_cast<std::uintptr_t>(begin) + page - 1) / page * page;
    const std::uintptr_t last = reinterpret_cast<std::uintptr_t>(end) / page * page;
    if (last <= first)
        return {};
    std::vector<unsigned char> states((last - first) / page);
    // A failing mincore yields an empty result, which the callers' size checks then catch.
    if (mincore(reinterpret_cast<void*>(first), last - first, states.data()) != 0)
        return {};
    std::vector<bool> resident;
    for (const unsigned char state : states)
        resident.push_back((state & 1) != 0);
    return resident;
}

TEST(RecordList, ASplitBufferKeepsEveryRecordOfManyPagesAndGivesBackThePagesPastThem)
{
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    // Records over ten pages, each its own, and a closing text, so that the text ends inside a page.
    Text text;
    int records = 0;
    // Each record gets its own number, so a record that is misplaced or cut wrongly cannot read
    // back equal to the expected one.
    while (text.size() < 10 * page)
        text += "record " + std::to_string(++records) + "|";
    text += "end";
    // A file decodes in place to about half its buffer; the encoded tail past the text was written.
    Bytes buffer(2 * text.size() + 4 * page, 0xA5);
    std::copy(text.begin(), text.end(), buffer.begin());
    // Capacity, not size, marks the end of the allocation, so the check covers every page the
    // buffer holds.
    const std::uint8_t* const buffer_end = buffer.data() + buffer.capacity();

    const std::optional<RecordList> list = RecordList::split(std::move(buffer), text.size(), 1'000'000);
    ASSERT_TRUE(list);
    const std::string_view kept = list->text();
    EXPECT_TRUE(kept == text) << "the text reads back whole after the cut";
    ASSERT_EQ(list->size(), static_cast<std::size_t>(records) + 1);
    int wrong = 0;
    for (int r = 1; r <= records; ++r)
        wrong += (*list)[static_cast<std::size_t>(r - 1)] != "record " + std::to_string(r);
    EXPECT_EQ(wrong, 0) << "records that read back wrong";
    EXPECT_EQ((*list)[static_cast<std::size_t>(records)], "end");

    const std::vector<bool> past = resident_pages(kept.data() + kept.size(), buffer_end);
    // The buffer is twice the text plus four pages and the text passes ten pages, so more than
    // fourteen pages lie past it. Ten whole pages is therefore a safe floor.
    ASSERT_GE(past.size(), 10u);
    EXPECT_EQ(std::count(past.begin(), past.end(), true), 0) << "whole pages past the text are given back";
    const std::vector<bool> holding = resident_pages(kept.data(), kept.data() + kept.size());
    EXPECT_EQ(std::count(holding.begin(), holding.end(), false), 0) << "pages of the text stay";
}

TEST(DealRecord, FieldsAreCutByTag)
{
    struct Case
    {
        const char* label;
        Text record;
        DealRecord expected;
    };
    // Expected fields follow DealRecord's order: picture, name, price, description, shop link,
    // validity, coupon link. Each tag is searched on its own, so in the missing-] case the name
    // runs to the price's ] and the price is still read from its own tag.
    const Case cases[] = {
        {"all seven fields",
         "商品图片[http://p/1.jpg]商品名字[毛衣]商品价格[9.9]商品说明[暖]商品链接[http://s/1~]商品有效期[12-31]"
         "优惠券链接[http://c/1~]",
         {"http://p/1.jpg", "毛衣", "9.9", "暖", "http://s/1~", "12-31", "http://c/1~"}},
        {"name and price only", "商品名字[围巾]商品价格[19]", {"", "围巾", "19", "", "", "", ""}},
        {"any order, text between fields ignored",
         "\r\n优惠券链接[c~] 商品价格[5]\r\n商品名字[帽子]商品链接[s~]",
         {"", "帽子", "5", "", "s~", "", "c~"}},
        {"first of two name tags counts", "商品名字[一]商品名字[二]", {"", "一", "", "", "", "", ""}},
        {"missing ] runs to the next ], the next field still read",
         "商品名字[手套商品价格[8]",
         {"", "手套商品价格[8", "8", "", "", "", ""}},
        {"tag without any ] after it", "商品价格[3]商品名字[袜子", {"", "", "3", "", "", "", ""}},
        {"] as a GBK trail byte does not end a value", "商品名字[癩皮]商品价格[1]", {"", "癩皮", "1", "", "", "", ""}},
        {"empty record", "", {}},
    };
    for (const Case& c : cases) {
        const DealRecord deal = cut_deal_record(c.record);
        EXPECT_EQ(deal.picture_address, c.expected.picture_address) << c.label;
        EXPECT_EQ(deal.name, c.expected.name) << c.label;
        EXPECT_EQ(deal.price, c.expected.price) << c.label;
        EXPECT_EQ(deal.description, c.expected.description) << c.label;
        EXPECT_EQ(deal.shop_link, c.expected.shop_link) << c.label;
        EXPECT_EQ(deal.validity, c.expected.validity) << c.label;
        EXPECT_EQ(deal.coupon_link, c.expected.coupon_link) << c.label;
        // cut_deal_name must give the same name as the full cut in every case.
        EXPECT_EQ(cut_deal_name(c.record), c.expected.name) << c.label;
    }
}

TEST(DealRecord, ShownFieldsAreCutToTheirLimitOnACharacterBoundaryAndLinksKeptWhole)
{
    struct Case
    {
        const char* tag;
        std::size_t limit; // 0: kept whole
        Text DealRecord::*field;
    };
    const Case cases[] = {
        {"商品名字[", shown_field_limits::name, &DealRecord::name},
        {"商品价格[", shown_field_limits::price, &DealRecord::price},
        {"商品说明[", shown_field_limits::description, &DealRecord::description},
        {"商品有效期[", shown_field_limits::validity, &DealRecord::validity},
        {"商品图片[", 0, &DealRecord::picture_address},
        {"商品链接[", 0, &DealRecord::shop_link},
        {"优惠券链接[", 0, &DealRecord::coupon_link},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        if (c.limit == 0) {
            const Text link = "http://s/" + Text(100'000, 'x') + "~";
            // EXPECT_TRUE instead of EXPECT_EQ, so a failure does not print the 100,000-byte link.
            EXPECT_TRUE(cut_deal_record(c.tag + link + "]").*c.field == link);
            continue;
        }
        // Its limit exactly, ending in a double-byte character: untouched.
        const Text fits = Text(c.limit - 2, 'a') + "中";
        EXPECT_EQ(cut_deal_record(c.tag + fits + "]商品价格[1]").*c.field, fits);
        // A double-byte character across the limit is left out whole.
        const Text across = Text(c.limit - 1, 'a') + "中文";
        EXPECT_EQ(cut_deal_record(c.tag + across + "]").*c.field, Text(c.limit - 1, 'a'));
        // A host's field of 1,000,000 characters (its size first: a failure must not print megabytes).
        const Text cut = cut_deal_record(c.tag + Text(1'000'000, 'n') + "]").*c.field;
        EXPECT_EQ(cut.size(), c.limit);
        EXPECT_TRUE(cut == Text(c.limit, 'n'));
    }
    const Text long_name = "商品名字[" + Text(5000, 'n') + "]";
    // 5000 bytes is over the name's limit, so both functions must cut the name at the same place.
    EXPECT_EQ(cut_deal_name(long_name), cut_deal_record(long_name).name) << "the search tests the name the card shows";
}

TEST(HomeFill, ProgressRoundsHalvesUp)
{
    struct Case
    {
        int record;
        int record_count;
        int percent;
    };
    // Halves round up: 1/8 is 12.5 and gives 13, 3/8 is 37.5 and gives 38, 29/200 is 14.5 and
    // gives 15, 1/200 is 0.5 and gives 1.
    const Case cases[] = {
        {1, 3, 33}, {2, 3, 67}, {3, 3, 100}, {1, 8, 13}, {29, 200, 15}, {1, 200, 1}, {1, 1, 100}, {3, 8, 38},
    };
    for (const Case& c : cases) {
        const double q = static_cast<double>(c.record) / c.record_count * 100;
        EXPECT_EQ(round_progress(q), c.percent) << c.record << "/" << c.record_count;
    }
    EXPECT_EQ(load_progress_text(67), "数据正在加载中：67%");
}

} // namespace
} // namespace quvanto
