#pragma once

// Internal to platform: a link of the program as the desktop's opener must receive it.
#include "platform/text/text.h"

#include <string>
#include <string_view>

namespace platform::detail {

// The GBK link in UTF-8 with every non-ASCII byte, the space, every control byte and DEL percent-encoded
// (upper-case hex), so that a browser reads it as the one address it was meant to be; the rest of ASCII,
// existing %XX escapes included, stays as it is. Empty for a link of 128 KiB or more: no program takes an
// argument that long (the kernel's limit on one argument), and the encoded link is never shorter than the
// link, so a host's overlong link costs no conversion on its way to an opener that could never get it.
std::string desktop_link(std::string_view link);

} // namespace platform::detail
