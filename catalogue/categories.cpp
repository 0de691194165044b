/*
 * Keeps the ten category rows in one compile-time table indexed by CategoryKey. It serves them in
 * bar order, by key, and as pointer arrays sorted by load order or by search order. The sorted
 * arrays are built on first use and then kept in function statics, so later calls return the same
 * pointers into the table. move_marker_bar reads the clicked button's live position from the main
 * window.
 */
#include "catalogue/categories.h"

#include "platform/runtime/runtime.h"

#include <algorithm>

namespace quvanto {

namespace {

using enum CategoryKey;
using enum WorkerFacility;

// One row a line, so that the table reads like the bar it makes.
// clang-format off
constexpr std::array<Category, category_count> category_table{{
    // button, caption, normal place, compact place; key, file, load order, search order, facility, reloads
    {{"九块九_按钮",   "五元秒杀", {92, 84},  {88, 57}},  flash_sale,        "wuyuan.dat",        9,  0, runtime_thread, false},
    {{"女装_按钮",     "女装",     {165, 50}, {146, 46}}, womenswear,        "nvzhuan.dat",       8,  1, native_thread,  false},
    {{"男装_按钮",     "男装",     {214, 48}, {191, 42}}, menswear,          "nanzhuan.dat",      7,  2, runtime_thread, false},
    {{"手机配件_按钮", "手机配件", {260, 80}, {233, 65}}, phone_accessories, "shoujipeijian.dat", 6,  3, runtime_thread, false},
    {{"家电_按钮",     "家电",     {337, 48}, {298, 46}}, appliances,        "jiadian.dat",       5,  4, runtime_thread, false},
    {{"吃货_按钮",     "吃货",     {386, 48}, {344, 44}}, food,              "chihuo.dat",        4,  5, runtime_thread, false},
    {{"母婴_按钮",     "母婴",     {433, 48}, {388, 39}}, mother_baby,       "muyin.dat",         3,  6, runtime_thread, false},
    {{"鞋包_按钮",     "鞋包",     {482, 48}, {427, 43}}, shoes_bags,        "xiebao.dat",        2,  7, runtime_thread, false},
    {{"美妆_按钮",     "美妆",     {528, 48}, {470, 44}}, makeup,            "meizhuan.dat",      10, 0, runtime_thread, false},
    {{"配饰_按钮",     "配饰",     {576, 48}, {514, 41}}, accessories,       "peishi.dat",        1,  8, runtime_thread, true},
}};
// clang-format on

static_assert(
    [] {
        // Row i must hold key i or the compile fails; category() relies on this to index the table
        // by key.
        for (std::size_t i = 0; i < category_table.size(); ++i) {
            if (static_cast<std::size_t>(category_table[i].key) != i)
                return false;
        }
        return true;
    }(),
    "the table's rows stand in CategoryKey order");

template <typename Order> auto sorted_rows(Order order)
{
    std::array<const Category*, category_count> rows{};
    std::ranges::transform(category_table, rows.begin(), [](const Category& row) { return &row; });
    // std::ranges::sort is not stable. Every load order is distinct, and the only tie in search
    // order is at 0.
    std::ranges::sort(rows, {}, order);
    return rows;
}

} // namespace

std::span<const Category, category_count> categories()
{
    return category_table;
}

const Category& category(CategoryKey key)
{
    return category_table[static_cast<std::size_t>(key)];
}

const std::array<const Category*, category_count>& categories_in_load_order()
{
    static const auto rows = sorted_rows([](const Category* row) { return row->load_order; });
    return rows;
}

std::span<const Category* const> categories_in_search_order()
{
    // Unsearched rows (search order 0) sort first; the searched ones follow them.
    static const auto rows = sorted_rows([](const Category* row) { return row->search_order; });
    // Two rows have search order 0, flash_sale and makeup. The span therefore starts at index 2
    // and holds the eight searched rows, womenswear (1) to accessories (8).
    static const auto unsearched =
        std::ranges::count_if(category_table, [](const Category& row) { return row.search_order == 0; });
    return std::span(rows).subspan(static_cast<std::size_t>(unsearched));
}

void move_marker_bar(const platform::Text& button)
{
    const platform::Control clicked = platform::control(names::main_window, button);
    platform::Control bar = platform::control(names::main_window, names::marker_bar);
    // The marker copies the button's current place, so after the compact layout the womenswear
    // button puts it at left 146, width 46.
    bar.set_left(clicked.left());
    bar.set_width(clicked.width());
}

} // namespace quvanto
