#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quvanto::publish {

// The records the program finds in a UTF-8 source once it is a data file: it cuts the text at every
// "|" and takes every piece but the last (a piece after a closing "|" is no piece).
std::size_t record_count(std::string_view utf8_text);

// Why the program would refuse a data file of `file_size` bytes holding `records` records, as one line;
// empty when it takes it.
std::string program_refusal(std::size_t file_size, std::size_t records);

} // namespace quvanto::publish
