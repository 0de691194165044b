#pragma once

#include "platform/text/text.h"

#include <vector>

namespace quvanto {

using platform::Text;

// Merges the cookies a request sent with those its response set: a received cookie replaces a sent one
// of the same name, "=deleted" entries drop out, repeats appear once. Entries are joined by "; ".
// `old_cookies` is set to the result as well.
Text merge_cookies(Text& old_cookies, const Text& new_cookies);

// The text before an entry's first "=" (the whole entry without one), trimmed of blanks.
Text cookie_name(const Text& entry);

// True when an entry of the list has exactly this name.
bool cookie_list_has_name(const std::vector<Text>& entries, const Text& name);

// The text with pieces (cut at `separator`) that repeat an earlier piece removed.
Text join_unique(const Text& text, const Text& separator);

// 1-based index of the first entry equal to `text`, or -1.
int find_in_list(const std::vector<Text>& list, const Text& text);

} // namespace quvanto
