#pragma once

#include "platform/text/text.h"

#include <cstddef>
#include <string_view>

// A text a host sends that the program shows (a card's fields, the update time, the notice, the update
// notes) is cut where its file is read to a length far above any real one, so that whatever a host sends,
// no window lays out more. Links and the other texts that are not shown stay whole: a cut link leads nowhere.
namespace quvanto {

using platform::Text;

// text_between of the markers, cut to `max_bytes` on a character boundary (platform::cut_to_length) before
// it is copied. Any thread.
Text shown_text_between(std::string_view text, const Text& start_marker, const Text& end_marker, std::size_t max_bytes);

} // namespace quvanto
