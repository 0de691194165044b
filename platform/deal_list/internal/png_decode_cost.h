#pragma once

// Internal to the picture store: what a PNG makes its decoder do besides its pixels, told from its chunks
// before any decode. The decoder reads every text and colour-profile chunk into memory, inflating the
// compressed ones whatever their size, although the program shows none of them; and whether it builds the
// picture whole depends on its header. Qt-free.
#include <cstddef>
#include <cstdint>
#include <optional>

namespace platform::detail {

// The parts of a PNG's chunks that decide what its decoder does before the first pixel.
struct PngLayout
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool interlaced = false;
    // The chunks the decoder keeps beside the picture (texts, a colour profile, suggested palettes, EXIF
    // data), and their bytes, a compressed one's as it inflates. Counting (and inflating) stops past
    // `kept_bytes_limit`: kept_bytes is then that limit + 1.
    std::uint32_t kept_chunks = 0;
    std::uint64_t kept_bytes = 0;
};

// Reads the signature, the header chunk and every chunk after it up to the end chunk (or the end of the
// bytes: a cut download gives the chunks read so far), never past `size`, inflating the compressed kept
// chunks no further than kept_bytes_limit in all. Null for bytes that are no PNG or whose first chunk is
// no header.
std::optional<PngLayout> read_png_layout(const std::uint8_t* data, std::size_t size, std::uint64_t kept_bytes_limit);

} // namespace platform::detail
