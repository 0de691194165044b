/*
 * Finds the text between two markers as a view and cuts it to max_bytes before copying it out.
 */
#include "net/shown_text.h"

#include "net/text_between.h"
#include "platform/text/text_commands.h"

namespace quvanto {

Text shown_text_between(std::string_view text, const Text& start_marker, const Text& end_marker, std::size_t max_bytes)
{
    return Text(platform::cut_to_length(text_between_view(text, start_marker, end_marker), max_bytes));
}

} // namespace quvanto
