/*
 * Counts records the way the program cuts a source, and turns a data file size or record count
 * above the request limits into a one-line refusal.
 */
#include "tools/publish/program_limits.h"

#include "net/request_limits.h"

namespace quvanto::publish {

std::size_t record_count(std::string_view utf8_text)
{
    // A "|" byte of UTF-8 is always the character, and GBK keeps each one as the program reads it.
    std::size_t separators = 0;
    for (std::size_t at = utf8_text.find('|'); at != std::string_view::npos; at = utf8_text.find('|', at + 1))
        ++separators;
    // A trailing "|" closes the last record rather than starting one: "a|b|" has 2 separators and
    // gives 2 - 1 = 1 record, like "a|b".
    return utf8_text.ends_with('|') ? separators - 1 : separators;
}

std::string program_refusal(std::size_t file_size, std::size_t records)
{
    const std::size_t size_limit = request_limits::data_file.body_size_limit;
    // Size is checked first, so only one refusal is ever reported.
    if (file_size > size_limit)
        return "the data file would be " + std::to_string(file_size) + " bytes; the program refuses one over " +
               std::to_string(size_limit) + " bytes";
    if (records > request_limits::data_file_record_limit)
        return "it holds " + std::to_string(records) + " records; the program refuses a data file of more than " +
               std::to_string(request_limits::data_file_record_limit);
    return {};
}

} // namespace quvanto::publish
