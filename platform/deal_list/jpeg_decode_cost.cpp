#include "platform/deal_list/internal/jpeg_decode_cost.h"

#include <algorithm>

namespace platform::detail {

namespace {

constexpr std::uint8_t start_of_image = 0xD8;
constexpr std::uint8_t end_of_image = 0xD9;
constexpr std::uint8_t start_of_scan = 0xDA;
constexpr std::uint8_t exif = 0xE1;    // APP1
constexpr std::uint8_t profile = 0xE2; // APP2
constexpr std::uint8_t comment = 0xFE;
constexpr std::uint64_t bytes_per_block = 64 * 2; // 64 coefficients of 16 bits
constexpr std::uint64_t bytes_per_pixel = 4;

enum class Frame {
    sequential,
    progressive,
    not_decoded, // lossless, hierarchical or reserved: the decoder refuses these
    none,        // not a frame header
};

Frame frame_of(std::uint8_t marker)
{
    switch (marker) {
    case 0xC0: // baseline
    case 0xC1: // extended sequential
    case 0xC9: // sequential, arithmetic coded
        return Frame::sequential;
    case 0xC2:
    case 0xCA:
        return Frame::progressive;
    case 0xC3:
    case 0xC5:
    case 0xC6:
    case 0xC7:
    case 0xC8:
    case 0xCB:
    case 0xCD:
    case 0xCE:
    case 0xCF:
        return Frame::not_decoded;
    default:
        return Frame::none;
    }
}

// Markers that carry no length and no segment.
bool stands_alone(std::uint8_t marker)
{
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
}

std::uint64_t divided_rounding_up(std::uint64_t value, std::uint64_t divisor)
{
    return (value + divisor - 1) / divisor;
}

std::uint64_t rounded_up_to(std::uint64_t value, std::uint64_t multiple)
{
    return divided_rounding_up(value, multiple) * multiple;
}

// A component's 8 x 8 blocks across and down, rounded up to whole units of its sampling: what the
// decoder keeps of it, and what a scan of it goes over.
std::uint64_t component_blocks(const JpegLayout& layout, const JpegLayout::Component& component)
{
    int most_horizontal = 1;
    int most_vertical = 1;
    for (const JpegLayout::Component& c : layout.components) {
        most_horizontal = std::max(most_horizontal, c.horizontal_sampling);
        most_vertical = std::max(most_vertical, c.vertical_sampling);
    }
    const std::uint64_t across =
        divided_rounding_up(std::uint64_t{layout.width} * component.horizontal_sampling, 8ULL * most_horizontal);
    const std::uint64_t down =
        divided_rounding_up(std::uint64_t{layout.height} * component.vertical_sampling, 8ULL * most_vertical);
    return rounded_up_to(across, component.horizontal_sampling) * rounded_up_to(down, component.vertical_sampling);
}

} // namespace

std::optional<JpegLayout> read_jpeg_layout(const std::uint8_t* data, std::size_t size)
{
    if (size < 2 || data[0] != 0xFF || data[1] != start_of_image)
        return std::nullopt;
    const auto read_u16 = [data](std::size_t at) { return static_cast<std::size_t>(data[at] << 8 | data[at + 1]); };
    std::optional<JpegLayout> layout;
    std::uint32_t kept_segments = 0; // before the frame header too
    // Once a scan is read, running out of bytes ends the picture as it ends the decoder's work.
    const auto cut_short = [&layout, &kept_segments]() -> std::optional<JpegLayout> {
        if (!layout || layout->scans == 0)
            return std::nullopt;
        layout->kept_segments = kept_segments;
        return layout;
    };
    std::size_t at = 2;
    for (;;) {
        // The decoder skips stray bytes (and a scan's entropy-coded data) up to the next 0xFF, fill bytes
        // after it, a stuffed 0xFF 0x00 and restart markers.
        while (at < size && data[at] != 0xFF)
            ++at;
        while (at < size && data[at] == 0xFF)
            ++at;
        if (at >= size)
            return cut_short();
        const std::uint8_t marker = data[at++];
        if (marker == 0x00 || stands_alone(marker))
            continue;
        if (marker == end_of_image)
            return cut_short();
        if (marker == start_of_image)
            return std::nullopt;
        if (at + 2 > size)
            return cut_short();
        const std::size_t length = read_u16(at);
        if (length < 2)
            return std::nullopt;
        if (at + length > size)
            return cut_short();
        const std::uint8_t* segment = data + at + 2;
        const std::size_t segment_size = length - 2;
        at += length;

        if (marker == exif || marker == profile || marker == comment)
            ++kept_segments;
        const Frame frame = frame_of(marker);
        if (frame == Frame::not_decoded)
            return std::nullopt;
        if (frame != Frame::none) {
            // precision, height, width, component count, then id, sampling and table of each component
            if (layout || segment_size < 6)
                return std::nullopt;
            const std::size_t count = segment[5];
            if (count == 0 || segment_size != 6 + 3 * count)
                return std::nullopt;
            layout.emplace();
            layout->height = static_cast<std::uint32_t>(segment[1] << 8 | segment[2]);
            layout->width = static_cast<std::uint32_t>(segment[3] << 8 | segment[4]);
            if (layout->width == 0 || layout->height == 0)
                return std::nullopt;
            for (std::size_t c = 0; c < count; ++c) {
                const std::uint8_t id = segment[6 + 3 * c];
                const int horizontal = segment[6 + 3 * c + 1] >> 4;
                const int vertical = segment[6 + 3 * c + 1] & 0x0F;
                if (horizontal < 1 || horizontal > 4 || vertical < 1 || vertical > 4)
                    return std::nullopt;
                layout->components.push_back({id, horizontal, vertical});
            }
            layout->whole_picture_coefficients = frame == Frame::progressive;
        } else if (marker == start_of_scan) {
            // component count, then id and tables of each, then spectral selection and approximation
            if (!layout || segment_size < 1)
                return std::nullopt;
            const std::size_t count = segment[0];
            if (count == 0 || count > layout->components.size() || segment_size != 1 + 2 * count + 3)
                return std::nullopt;
            for (std::size_t s = 0; s < count; ++s) {
                const auto component = std::find_if(layout->components.begin(), layout->components.end(),
                                                    [&](const auto& c) { return c.id == segment[1 + 2 * s]; });
                if (component == layout->components.end())
                    return std::nullopt;
                layout->scan_blocks += component_blocks(*layout, *component);
            }
            if (layout->scans == 0 && count < layout->components.size())
                layout->whole_picture_coefficients = true;
            ++layout->scans;
        }
    }
}

std::uint64_t jpeg_decode_bytes(const JpegLayout& layout, int drawn_width, int drawn_height)
{
    std::uint64_t coefficients = 0;
    if (layout.whole_picture_coefficients) {
        for (const JpegLayout::Component& c : layout.components)
            coefficients += component_blocks(layout, c) * bytes_per_block;
    }
    // The decoder reduces by eighths: the smallest n/8 of the picture that still covers the drawn size.
    const auto eighths_for = [](int drawn, std::uint32_t full) {
        return std::clamp<std::uint64_t>(
            divided_rounding_up(8ULL * static_cast<std::uint64_t>(std::max(drawn, 1)), full), 1, 8);
    };
    const std::uint64_t eighths =
        std::max(eighths_for(drawn_width, layout.width), eighths_for(drawn_height, layout.height));
    const std::uint64_t image = divided_rounding_up(std::uint64_t{layout.width} * eighths, 8) *
                                divided_rounding_up(std::uint64_t{layout.height} * eighths, 8) * bytes_per_pixel;
    return coefficients + image;
}

} // namespace platform::detail
