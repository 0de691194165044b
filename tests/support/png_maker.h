#pragma once

#include "platform/text/text.h"

#include <cstddef>
#include <cstdint>

namespace quvanto::testing {

// How a PNG's pixels are stored.
enum class PngPixels {
    rgb,                   // 8-bit RGB, not interlaced: decoded row by row straight to a reduced size
    grey_16bit_interlaced, // 16-bit grey, interlaced: built whole before it is reduced
};

// A PNG of one colour, written row by row so that even a very large one takes no more memory than its
// compressed bytes.
platform::Bytes solid_png(std::uint32_t width, std::uint32_t height, PngPixels pixels = PngPixels::rgb);

// A 1 x 1 PNG whose header is followed by `chunks` compressed text chunks, each inflating to
// `inflated_bytes` (a thousand times its compressed size).
platform::Bytes png_with_texts(std::size_t chunks, std::size_t inflated_bytes);

// The signature and header chunk of a PNG that claims width x height, and no pixel data.
platform::Bytes png_header_only(std::uint32_t width, std::uint32_t height);

} // namespace quvanto::testing
