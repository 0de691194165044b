/*
 * Builds minimal JPEG files byte by byte. Each file has a quantisation table of all ones, a frame
 * with the requested component sampling and one-symbol Huffman tables. Its scans carry
 * entropy-coded data of all zero bits, so every coefficient decodes as zero. grey_jpeg works out
 * how many 8 x 8 blocks each scan covers from the sampling factors and writes just enough zero
 * bytes for them. put_u16 and put_segment write the markers and big-endian lengths each segment
 * needs.
 */
#include "tests/support/jpeg_maker.h"

#include <algorithm>

namespace quvanto::testing {

namespace {

void put_u16(platform::Bytes& out, std::size_t value)
{
    // Big-endian, as JPEG lengths and frame sizes are; only the low 16 bits of value are kept.
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

void put_segment(platform::Bytes& out, std::uint8_t marker, const platform::Bytes& body)
{
    out.insert(out.end(), {0xFF, marker});
    // The length field counts its own two bytes and the body, but not the marker.
    put_u16(out, body.size() + 2);
    out.insert(out.end(), body.begin(), body.end());
}

// A Huffman table of one symbol, coded as the single bit 0.
platform::Bytes one_symbol_table(std::uint8_t table_class, std::uint8_t symbol)
{
    // Class in the high nibble with table id 0, then 16 counts of codes per length where only
    // length 1 has a code, then the symbol; that lone 1-bit code is 0, so each zero bit decodes as
    // `symbol`.
    platform::Bytes body = {static_cast<std::uint8_t>(table_class << 4), 1};
    body.resize(1 + 16, 0);
    body.push_back(symbol);
    return body;
}

std::size_t divided_rounding_up(std::size_t value, std::size_t divisor)
{
    // Example: 13 and 8 give (13 + 7) / 8 = 2.
    return (value + divisor - 1) / divisor;
}

// A scan of the listed components, then its entropy-coded data: `bits_per_block` zero bits per block.
void put_scan(platform::Bytes& out, const std::vector<std::uint8_t>& component_ids, std::uint8_t last_coefficient,
              std::size_t blocks, int bits_per_block)
{
    platform::Bytes body = {static_cast<std::uint8_t>(component_ids.size())};
    for (const std::uint8_t id : component_ids)
        body.insert(body.end(), {id, 0x00});
    body.insert(body.end(), {0, last_coefficient, 0});
    put_segment(out, 0xDA, body);
    // Zero bytes for the entropy data, rounded up to whole bytes: 100 blocks at 2 bits each is 200
    // bits, 25 bytes.
    out.resize(out.size() + divided_rounding_up(blocks * bits_per_block, 8), 0);
}

} // namespace

platform::Bytes grey_jpeg(std::uint16_t width, std::uint16_t height, JpegScans scans,
                          const std::vector<JpegSampling>& components, std::size_t empty_scans)
{
    // Start-of-image, then one quantisation table: precision and table id byte 0, followed by 64
    // entries of 1.
    platform::Bytes out = {0xFF, 0xD8};
    platform::Bytes quantisation = {0};
    quantisation.resize(1 + 64, 1);
    put_segment(out, 0xDB, quantisation);

    // Frame header: 8-bit precision, height before width, then per component its id counted from
    // 1, its factors packed as horizontal << 4 | vertical, and quantisation table 0.
    platform::Bytes frame = {8};
    put_u16(frame, height);
    put_u16(frame, width);
    frame.push_back(static_cast<std::uint8_t>(components.size()));
    int most_horizontal = 1;
    int most_vertical = 1;
    for (std::size_t c = 0; c < components.size(); ++c) {
        frame.insert(frame.end(),
                     {static_cast<std::uint8_t>(c + 1),
                      static_cast<std::uint8_t>(components[c].horizontal << 4 | components[c].vertical), 0});
        most_horizontal = std::max(most_horizontal, components[c].horizontal);
        most_vertical = std::max(most_vertical, components[c].vertical);
    }
    const bool progressive = scans == JpegScans::progressive;
    put_segment(out, progressive ? 0xC2 : 0xC0, frame);
    put_segment(out, 0xC4, one_symbol_table(0, 0x00)); // DC: difference 0
    // A progressive first DC scan reads no AC codes, so only baseline needs the AC table.
    if (!progressive)
        put_segment(out, 0xC4, one_symbol_table(1, 0x00)); // AC: end of block

    // An MCU spans 8 times the largest factor each way: 100 x 50 with factors up to 2 x 2 gives 7
    // x 4 = 28 MCUs.
    const std::size_t mcus =
        divided_rounding_up(width, 8 * most_horizontal) * divided_rounding_up(height, 8 * most_vertical);
    std::size_t blocks_per_mcu = 0;
    std::vector<std::uint8_t> ids;
    for (std::size_t c = 0; c < components.size(); ++c) {
        // In an interleaved scan each MCU holds horizontal times vertical blocks of every
        // component, e.g. 4 + 1 + 1 = 6 for 2 x 2, 1 x 1, 1 x 1.
        blocks_per_mcu += static_cast<std::size_t>(components[c].horizontal * components[c].vertical);
        ids.push_back(static_cast<std::uint8_t>(c + 1));
    }
    if (scans == JpegScans::one_per_component) {
        for (std::size_t c = 0; c < components.size(); ++c) {
            // A scan of one component covers its own blocks, not whole MCUs.
            const std::size_t across =
                divided_rounding_up(divided_rounding_up(width * components[c].horizontal, most_horizontal), 8);
            const std::size_t down =
                divided_rounding_up(divided_rounding_up(height * components[c].vertical, most_vertical), 8);
            put_scan(out, {ids[c]}, 63, across * down, 2);
        }
    } else {
        // The progressive first scan covers DC only (end coefficient 0) at one bit per block;
        // baseline takes two bits, one for the DC difference and one for end of block.
        put_scan(out, ids, progressive ? 0 : 63, mcus * blocks_per_mcu, progressive ? 1 : 2);
    }
    for (std::size_t i = 0; i < empty_scans; ++i)
        put_segment(out, 0xDA, {1, ids[0], 0x00, 0, 0, 0x10});
    out.insert(out.end(), {0xFF, 0xD9});
    return out;
}

} // namespace quvanto::testing
