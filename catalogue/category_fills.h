#pragma once

#include "catalogue/program_state.h"
#include "catalogue/record_list.h"
#include "platform/deal_list/deal_list.h"

#include <cstdint>

namespace quvanto {

// The click of a category button (GUI thread): moves the marker bar under the button, empties the deal
// list and starts the category's fill on the worker facility of its row.
void on_category_clicked(CategoryKey key);

// Lays the category's stored list into the deal list emptied at `generation` (worker thread).
void fill_category(CategoryKey key, platform::DealList::Generation generation);

// Lays records 1 to n-1 of `list` into the deal list emptied at `generation` as cards 1 to n-1, then
// writes PageState and the page label and starts the picture loader. Stops when a newer fill starts.
void fill_category_list(ProgramState& state, const RecordList& list, platform::DealList& deal_list,
                        platform::DealList::Generation generation);

// Fetches the accessories file again, stores it and lays it out into the deal list emptied at
// `generation` (worker); the list stays empty while the file is fetched. `reload` is the click's number
// in ProgramState::newest_reload: once a newer click starts a reload, this one stops.
void reload_accessories_list(platform::DealList::Generation generation, std::uint64_t reload);

} // namespace quvanto
