#pragma once

#include "catalogue/record_list.h"

namespace quvanto {

// Fetches a data file from the data host and decodes it: empty when the download or the check fails.
Text load_data_file(const Text& file_name);

// The decoded file split at "|": pieces 1 to n-1 are records, piece n never is.
RecordList load_record_file(const Text& file_name);

// Loads the ten category files one after another, in load order, each list stored before the next
// download, then tells the user in a popup (this thread waits in it).
void load_all_categories();

} // namespace quvanto
