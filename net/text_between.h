#pragma once

#include "platform/text/text.h"

#include <string_view>

namespace quvanto {

using platform::Text;

// The bytes after the first `start_marker` at or after `from` up to the next `end_marker`, or the empty
// text when either is missing. In a marker the tag "#引号" stands for a double quote. Searches step over
// double-byte characters; `ignore_case` folds ASCII letters only. Any thread.
Text text_between(std::string_view text, const Text& start_marker, const Text& end_marker, int from = 0,
                  bool ignore_case = false);
// The same as a view into `text`, valid while it lives: a long value is not copied.
std::string_view text_between_view(std::string_view text, const Text& start_marker, const Text& end_marker,
                                   int from = 0, bool ignore_case = false);

} // namespace quvanto
