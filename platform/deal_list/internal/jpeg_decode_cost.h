#pragma once

// Internal to the picture store: what decoding a JPEG will allocate, told from its header before any
// decode. The image reader's allocation limit covers the image it builds, but not the decoder's own
// coefficient buffer, which for a progressive or multi-scan JPEG holds the whole picture at full size
// however small it is decoded. Qt-free.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace platform::detail {

// The parts of a JPEG's header that decide what its decoder allocates.
struct JpegLayout
{
    struct Component
    {
        int horizontal_sampling; // 1 to 4
        int vertical_sampling;   // 1 to 4
    };
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<Component> components;
    // Progressive, or a first scan that carries fewer components than the frame: the decoder keeps every
    // coefficient of the picture until its last scan, not just one row of blocks.
    bool whole_picture_coefficients = false;
};

// Reads the frame header and the first scan header the way the decoder finds them (stray bytes before a
// marker skipped, segments skipped by their length), never past `size`. Null for bytes that are no JPEG
// or whose header cannot be read up to the first scan, and for the kinds the decoder does not take
// (lossless, hierarchical).
std::optional<JpegLayout> read_jpeg_layout(const std::uint8_t* data, std::size_t size);

// Bytes the decoder allocates at once to decode the picture to at least drawn_width x drawn_height
// (each no larger than the picture): the coefficient buffer, if it keeps one for the whole picture, and
// the image at the nearest eighth of the full size it reduces to while decoding, 4 bytes a pixel.
std::uint64_t jpeg_decode_bytes(const JpegLayout& layout, int drawn_width, int drawn_height);

} // namespace platform::detail
