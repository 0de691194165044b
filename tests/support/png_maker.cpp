#include "tests/support/png_maker.h"

#include <zlib.h>

#include <array>
#include <stdexcept>
#include <vector>

namespace quvanto::testing {

namespace {

void put_u32(platform::Bytes& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void put_chunk(platform::Bytes& out, const char (&kind)[5], const platform::Bytes& data)
{
    put_u32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t kind_at = out.size();
    out.insert(out.end(), kind, kind + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(0, out.data() + kind_at, static_cast<uInt>(4 + data.size()));
    put_u32(out, static_cast<std::uint32_t>(crc));
}

platform::Bytes signature_and_header(std::uint32_t width, std::uint32_t height)
{
    platform::Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    platform::Bytes header;
    put_u32(header, width);
    put_u32(header, height);
    header.insert(header.end(), {8, 2, 0, 0, 0}); // 8-bit RGB, deflate, no filter method, no interlace
    put_chunk(out, "IHDR", header);
    return out;
}

} // namespace

platform::Bytes solid_png(std::uint32_t width, std::uint32_t height)
{
    // Each row: filter byte 0, then the same pixel width times.
    std::vector<Bytef> row(1 + 3 * static_cast<std::size_t>(width));
    for (std::size_t i = 1; i < row.size(); i += 3) {
        row[i] = 0x33;
        row[i + 1] = 0x66;
        row[i + 2] = 0xCC;
    }
    z_stream stream{};
    if (deflateInit(&stream, Z_BEST_COMPRESSION) != Z_OK)
        throw std::runtime_error("deflateInit failed");
    platform::Bytes pixels;
    std::array<Bytef, 1 << 16> buffer;
    const auto pump = [&](int flush) {
        int result;
        do {
            stream.next_out = buffer.data();
            stream.avail_out = static_cast<uInt>(buffer.size());
            result = deflate(&stream, flush);
            pixels.insert(pixels.end(), buffer.data(), stream.next_out);
        } while (stream.avail_out == 0 || (flush == Z_FINISH && result != Z_STREAM_END));
    };
    for (std::uint32_t y = 0; y < height; ++y) {
        stream.next_in = row.data();
        stream.avail_in = static_cast<uInt>(row.size());
        pump(Z_NO_FLUSH);
    }
    pump(Z_FINISH);
    deflateEnd(&stream);

    platform::Bytes out = signature_and_header(width, height);
    put_chunk(out, "IDAT", pixels);
    put_chunk(out, "IEND", {});
    return out;
}

platform::Bytes png_header_only(std::uint32_t width, std::uint32_t height)
{
    return signature_and_header(width, height);
}

} // namespace quvanto::testing
