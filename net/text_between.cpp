#include "net/text_between.h"

#include "platform/text/text_commands.h"

#include <string_view>

namespace quvanto {

namespace {

// Markers cannot hold a double quote in the record tags, so callers spell it as this tag.
constexpr std::string_view quote_tag = "#引号";

// The marker with every quote tag replaced by a double quote; `buffer` holds the result when one is made.
const Text& substitute_quotes(const Text& marker, Text& buffer)
{
    if (marker.find(quote_tag) == Text::npos)
        return marker;
    buffer.clear();
    for (std::size_t i = 0; i < marker.size();) {
        if (marker.compare(i, quote_tag.size(), quote_tag) == 0) {
            buffer += '"';
            i += quote_tag.size();
            continue;
        }
        const std::size_t length = static_cast<unsigned char>(marker[i]) >= 0x80 ? 2 : 1;
        buffer.append(marker, i, length);
        i += length;
    }
    return buffer;
}

} // namespace

Text text_between(std::string_view text, const Text& start_marker, const Text& end_marker, int from, bool ignore_case)
{
    return Text(text_between_view(text, start_marker, end_marker, from, ignore_case));
}

std::string_view text_between_view(std::string_view text, const Text& start_marker, const Text& end_marker, int from,
                                   bool ignore_case)
{
    Text start_buffer;
    Text end_buffer;
    const Text& start = substitute_quotes(start_marker, start_buffer);
    const Text& end = substitute_quotes(end_marker, end_buffer);

    const int start_position = platform::find_text(text, start, from, ignore_case);
    if (start_position == -1)
        return {};
    const int value_position = start_position + static_cast<int>(start.size());
    const int end_position = platform::find_text(text, end, value_position, ignore_case);
    // An empty end marker matches at position 1, before the value: nothing lies between.
    if (end_position < value_position)
        return {};
    return text.substr(static_cast<std::size_t>(value_position) - 1,
                       static_cast<std::size_t>(end_position - value_position));
}

} // namespace quvanto
