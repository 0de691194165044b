/*
 * Builds PNG files with zlib. signature_and_header writes the signature and IHDR. put_chunk wraps
 * data with its big-endian length and a CRC. Deflater streams rows through one z_stream into a
 * fixed buffer, so a huge picture is never held uncompressed. solid_png feeds write_rows one pass
 * of RGB rows or the seven Adam7 passes of 16-bit grey. png_with_texts adds zTXt chunks that each
 * hold the same compressed run of 'a'.
 */
#include "tests/support/png_maker.h"

#include <zlib.h>

#include <array>
#include <stdexcept>
#include <vector>

namespace quvanto::testing {

namespace {

void put_u32(platform::Bytes& out, std::uint32_t value)
{
    // Big-endian, most significant byte first.
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void put_chunk(platform::Bytes& out, const char (&kind)[5], const platform::Bytes& data)
{
    put_u32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t kind_at = out.size();
    out.insert(out.end(), kind, kind + 4);
    out.insert(out.end(), data.begin(), data.end());
    // The CRC covers the chunk type and data but not the length.
    const uLong crc = crc32(0, out.data() + kind_at, static_cast<uInt>(4 + data.size()));
    put_u32(out, static_cast<std::uint32_t>(crc));
}

platform::Bytes signature_and_header(std::uint32_t width, std::uint32_t height, PngPixels pixels = PngPixels::rgb)
{
    platform::Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    platform::Bytes header;
    put_u32(header, width);
    put_u32(header, height);
    if (pixels == PngPixels::rgb)
        header.insert(header.end(), {8, 2, 0, 0, 0}); // 8-bit RGB, deflate, no filter method, no interlace
    else
        header.insert(header.end(), {16, 0, 0, 0, 1}); // 16-bit grey, deflate, no filter method, Adam7
    put_chunk(out, "IHDR", header);
    return out;
}

// Deflates what `write` hands it piece by piece, keeping only the compressed bytes.
class Deflater
{
public:
    Deflater()
    {
        // The highest level keeps the output of long runs of identical rows small.
        if (deflateInit(&stream_, Z_BEST_COMPRESSION) != Z_OK)
            throw std::runtime_error("deflateInit failed");
    }
    ~Deflater() { deflateEnd(&stream_); }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    void write(const std::vector<Bytef>& piece)
    {
        // pump repeats while the output buffer fills, and zlib consumes all input under Z_NO_FLUSH
        // once output room is left, so piece need not outlive this call.
        stream_.next_in = const_cast<Bytef*>(piece.data());
        stream_.avail_in = static_cast<uInt>(piece.size());
        pump(Z_NO_FLUSH);
    }
    platform::Bytes finish()
    {
        pump(Z_FINISH);
        // Moves out_ away, so each Deflater serves a single stream.
        return std::move(out_);
    }

private:
    void pump(int flush)
    {
        int result;
        do {
            stream_.next_out = buffer_.data();
            stream_.avail_out = static_cast<uInt>(buffer_.size());
            result = deflate(&stream_, flush);
            // Each round refills the 64 KiB buffer and appends only what deflate wrote into it, up
            // to next_out.
            out_.insert(out_.end(), buffer_.data(), stream_.next_out);
        } while (stream_.avail_out == 0 || (flush == Z_FINISH && result != Z_STREAM_END));
    }

    z_stream stream_{};
    std::array<Bytef, 1 << 16> buffer_;
    platform::Bytes out_;
};

// Each of a picture's rows (of each interlace pass): filter byte 0, then the same pixel.
void write_rows(Deflater& deflater, std::uint32_t width, std::uint32_t height, const std::vector<Bytef>& pixel)
{
    // An empty pass contributes no rows at all, not even filter bytes.
    if (width == 0 || height == 0)
        return;
    // Starts with filter type 0, meaning the row is stored unfiltered.
    std::vector<Bytef> row(1);
    for (std::uint32_t x = 0; x < width; ++x)
        row.insert(row.end(), pixel.begin(), pixel.end());
    for (std::uint32_t y = 0; y < height; ++y)
        deflater.write(row);
}

} // namespace

platform::Bytes solid_png(std::uint32_t width, std::uint32_t height, PngPixels pixels)
{
    Deflater deflater;
    if (pixels == PngPixels::rgb) {
        write_rows(deflater, width, height, {0x33, 0x66, 0xCC});
    } else {
        // Adam7: each pass takes every dx-th pixel from x0 of every dy-th row from y0.
        struct Pass
        {
            std::uint32_t x0, y0, dx, dy;
        };
        constexpr Pass passes[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                   {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
        for (const Pass& p : passes) {
            // Example: width 10 in the second pass (x0 4, dx 8) gives (10 - 4 + 7) / 8 = 1 pixel
            // across.
            const std::uint32_t across = width > p.x0 ? (width - p.x0 + p.dx - 1) / p.dx : 0;
            const std::uint32_t down = height > p.y0 ? (height - p.y0 + p.dy - 1) / p.dy : 0;
            // Two bytes per pixel, one 16-bit grey sample.
            write_rows(deflater, across, down, {0x80, 0x80});
        }
    }
    // The header is built after the data is compressed but still goes first in out.
    platform::Bytes out = signature_and_header(width, height, pixels);
    put_chunk(out, "IDAT", deflater.finish());
    put_chunk(out, "IEND", {});
    return out;
}

platform::Bytes png_with_texts(std::size_t chunks, std::size_t inflated_bytes)
{
    Deflater deflater;
    deflater.write(std::vector<Bytef>(inflated_bytes, 'a'));
    platform::Bytes text = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 0}; // keyword, its end, method
    const platform::Bytes compressed = deflater.finish();
    text.insert(text.end(), compressed.begin(), compressed.end());

    platform::Bytes out = signature_and_header(1, 1);
    // Every chunk repeats the same compressed text, so each adds its compressed size to the file
    // but inflated_bytes to what a decoder inflates.
    for (std::size_t i = 0; i < chunks; ++i)
        put_chunk(out, "zTXt", text);
    // A second Deflater, since the first one's stream has already been finished.
    Deflater pixels;
    write_rows(pixels, 1, 1, {0x33, 0x66, 0xCC});
    put_chunk(out, "IDAT", pixels.finish());
    put_chunk(out, "IEND", {});
    return out;
}

platform::Bytes png_header_only(std::uint32_t width, std::uint32_t height)
{
    return signature_and_header(width, height);
}

} // namespace quvanto::testing
