#pragma once

#include "platform/deal_list/deal_list.h"
#include "platform/text/text.h"

#include <cstddef>

namespace quvanto {

// The longest update time kept from the home file, in bytes: a real one is a date and a time. The main
// window's moving line and the loading window show it.
inline constexpr std::size_t longest_data_time = 256;

// Fetches the home file once, keeps its text, records, record count and update time (cut to
// longest_data_time), then starts the first home show on a runtime thread.
void load_home_data();

// Click handler of 首页_按钮 (GUI thread), and once at start on a runtime thread: moves the marker bar,
// defines the card template at the first show, empties the deal list and starts the home fill on a
// native thread.
void show_home_page();

// Lays the home list into the deal list emptied at `generation`, reporting its progress in 标签EX1 for
// the loading window, then writes the page label, starts the update-time line and, from its own thread,
// the picture loader. A full list finishes so too; once a newer fill has the list, it does not finish.
void fill_home_list(platform::DealList::Generation generation);

// The home fill's percentage: q rounded to a whole number, halves up; a value less than 1e-12 below
// a half counts as that half, so 29 / 200 * 100 (14.4999...) gives 15.
int round_progress(double q);

// "数据正在加载中：" + percent + "%".
platform::Text load_progress_text(int percent);

} // namespace quvanto
