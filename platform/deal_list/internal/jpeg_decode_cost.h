#pragma once

// Internal to the picture store: what decoding a JPEG will allocate and how much work its scans make,
// told from its markers before any decode. The image reader's allocation limit covers the image it builds,
// but not the decoder's own coefficient buffer, which for a progressive or multi-scan JPEG holds the whole
// picture at full size however small it is decoded; and nothing in the decoder bounds how many scans it
// runs over that buffer. Qt-free.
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
        std::uint8_t id;
        int horizontal_sampling; // 1 to 4
        int vertical_sampling;   // 1 to 4
    };
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<Component> components;
    // Progressive, or a first scan that carries fewer components than the frame: the decoder keeps every
    // coefficient of the picture until its last scan, not just one row of blocks.
    bool whole_picture_coefficients = false;
    // The scans up to the end of the picture (or of the bytes), and the 8 x 8 blocks they go over together:
    // the decoder visits every block of each component a scan carries, whether the scan holds data or not.
    std::uint32_t scans = 0;
    std::uint64_t scan_blocks = 0;
    // Comment, EXIF and colour-profile segments: the image reader has the decoder keep each in a list it
    // walks to the end to add the next one, so their cost grows with the square of their number.
    std::uint32_t kept_segments = 0;
};

// Reads the markers the way the decoder finds them (stray bytes before a marker and the entropy-coded data
// between them skipped, segments skipped by their length), never past `size`: the frame header and every
// scan header up to the end of the picture. Bytes that end after the first scan (a cut download) give the
// scans read so far. Null for bytes that are no JPEG or whose markers cannot be read up to a first scan,
// for a scan of a component the frame does not have, and for the kinds the decoder does not take
// (lossless, hierarchical).
std::optional<JpegLayout> read_jpeg_layout(const std::uint8_t* data, std::size_t size);

// Bytes the decoder allocates at once to decode the picture to at least drawn_width x drawn_height
// (each no larger than the picture): the coefficient buffer, if it keeps one for the whole picture, and
// the image at the nearest eighth of the full size it reduces to while decoding, 4 bytes a pixel.
std::uint64_t jpeg_decode_bytes(const JpegLayout& layout, int drawn_width, int drawn_height);

} // namespace platform::detail
