#pragma once

#include "platform/text/text.h"

#include <string_view>

namespace quvanto {

using platform::Text;

// Hands a web link to the user's browser and returns at once; nothing is reported back. Blanks around
// the link are trimmed first. Only links whose scheme is http or https (any letter case) are handed over: links come
// from downloaded files, and any other scheme (file:, a program's own) is dropped, the empty link included.
void open_url(std::string_view link);

} // namespace quvanto
