#include "catalogue/categories.h"

#include <algorithm>

namespace quvanto {

namespace {

using enum WorkerFacility;

constexpr std::array<Category, category_count> category_table{{
    {CategoryKey::flash_sale, "九块九_按钮", "五元秒杀", "wuyuan.dat", 9, 0, runtime_thread, false},
    {CategoryKey::womenswear, "女装_按钮", "女装", "nvzhuan.dat", 8, 1, native_thread, false},
    {CategoryKey::menswear, "男装_按钮", "男装", "nanzhuan.dat", 7, 2, runtime_thread, false},
    {CategoryKey::phone_accessories, "手机配件_按钮", "手机配件", "shoujipeijian.dat", 6, 3, runtime_thread, false},
    {CategoryKey::appliances, "家电_按钮", "家电", "jiadian.dat", 5, 4, runtime_thread, false},
    {CategoryKey::food, "吃货_按钮", "吃货", "chihuo.dat", 4, 5, runtime_thread, false},
    {CategoryKey::mother_baby, "母婴_按钮", "母婴", "muyin.dat", 3, 6, runtime_thread, false},
    {CategoryKey::shoes_bags, "鞋包_按钮", "鞋包", "xiebao.dat", 2, 7, runtime_thread, false},
    {CategoryKey::makeup, "美妆_按钮", "美妆", "meizhuan.dat", 10, 0, runtime_thread, false},
    {CategoryKey::accessories, "配饰_按钮", "配饰", "peishi.dat", 1, 8, runtime_thread, true},
}};

static_assert(
    [] {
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
    static const auto unsearched =
        std::ranges::count_if(category_table, [](const Category& row) { return row.search_order == 0; });
    return std::span(rows).subspan(static_cast<std::size_t>(unsearched));
}

} // namespace quvanto
