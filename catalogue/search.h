#pragma once

#include "platform/deal_list/deal_list.h"

namespace quvanto {

// Click of the search button 按钮EX1 (GUI thread): empties the deal list and starts search_deals on a
// native thread.
void on_search_clicked();
// Left-button presses on the search box 编辑框EX1 and on its hint label 标签EX2: empty the hint.
void on_search_box_pressed();
void on_search_hint_pressed();

// Lays every record of the searched lists whose name holds the search box's text (Latin letters in
// either case) into the deal list emptied at `generation`, numbered on across the lists, until the list
// holds its card limit; then writes PageState and the page label and starts the picture loader. The box
// is read again before each record. A newer fill stops it soon, however few records match.
void search_deals(platform::DealList::Generation generation);

} // namespace quvanto
