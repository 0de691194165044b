#pragma once

// Internal to platform, Qt-free: the program's GBK text in the operating system's encoding, for the rooms
// that hand text to other programs.
#include "platform/text/text.h"

#include <string>

namespace platform {

// The UTF-8 bytes of GBK text; a byte sequence that is no GBK character becomes U+FFFD.
std::string to_utf8(const Text& text);

} // namespace platform
