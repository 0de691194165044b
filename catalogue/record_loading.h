#pragma once

#include "catalogue/record_list.h"

namespace quvanto {

// The decoded file split at "|": pieces 1 to n-1 are records, piece n never is. Empty when the download
// or the check fails, or when the file holds more records than a list may.
RecordList load_record_file(const Text& file_name);

// Loads the ten category files one after another, in load order, each list stored before the next
// download, then tells the user in a popup (this thread waits in it).
void load_all_categories();

} // namespace quvanto
