#pragma once

#include "catalogue/main_window_names.h"
#include "catalogue/program_state.h"

#include <array>
#include <span>

namespace quvanto {

// Which of the two thread facilities a category's click starts its fill on.
enum class WorkerFacility {
    runtime_thread, // platform::run_thread
    native_thread,  // platform::start_native_thread
};

// Where a button stands on the category bar: its left edge and its width.
struct BarPlace
{
    int left;
    int width;
};

// A button of the category bar, in the normal and in the compact layout.
struct BarButton
{
    const char* button;  // GBK control name of the main window
    const char* caption; // GBK
    BarPlace normal;
    BarPlace compact;
};

// One category of the category bar: its button, its data file, how its click lays it out. The main
// window's layout, the compact layout and the click handler are all made from these rows.
struct Category : BarButton
{
    CategoryKey key;
    const char* file_name;
    int load_order;   // place of the file in load_all_categories, from 1
    int search_order; // place of the list in search_deals, from 1; 0: never searched
    WorkerFacility facility;
    bool reloads_on_click; // fetches its file again before every fill
};

// The ten categories in the order of the category bar, left to right.
std::span<const Category, category_count> categories();
const Category& category(CategoryKey key);

// The same rows, sorted by load order, and the searched rows sorted by search order.
const std::array<const Category*, category_count>& categories_in_load_order();
std::span<const Category* const> categories_in_search_order();

// The home list has its own loader and fill; its button sits left of the ten categories.
inline constexpr BarButton home_bar_button{names::home_button, "领卷优惠区", {6, 93}, {6, 82}};
inline constexpr char home_file_name[] = "shuju.ini";

// Puts the bar's marker 小绿条1 under a button of the bar: its left, then its width, as the button has
// them now (the compact layout's places included).
void move_marker_bar(const platform::Text& button);

} // namespace quvanto
