#pragma once

#include "platform/text/text.h"

#include <cstdint>

namespace quvanto::testing {

// A PNG of one colour (8-bit RGB, not interlaced), written row by row so that even a very large one
// takes no more memory than its compressed bytes.
platform::Bytes solid_png(std::uint32_t width, std::uint32_t height);

// The signature and header chunk of a PNG that claims width x height, and no pixel data.
platform::Bytes png_header_only(std::uint32_t width, std::uint32_t height);

} // namespace quvanto::testing
