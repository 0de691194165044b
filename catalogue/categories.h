#pragma once

#include "catalogue/program_state.h"

#include <array>
#include <span>

namespace quvanto {

enum class WorkerFacility {
    runtime_thread, // platform::run_thread
    native_thread,  // start_native_thread
};

// One category of the category bar: its button, its data file and how its click lays it out.
struct Category
{
    CategoryKey key;
    const char* button;  // GBK control name of the main window
    const char* caption; // GBK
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

// The home list has its own loader and fill; it sits left of the ten categories.
inline constexpr char home_file_name[] = "shuju.ini";

} // namespace quvanto
