#include "platform/deal_list/internal/png_decode_cost.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace platform::detail {

namespace {

constexpr std::array<std::uint8_t, 8> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::size_t chunk_frame_bytes = 4 + 4 + 4; // length, kind, checksum

std::uint32_t read_u32(const std::uint8_t* at)
{
    return std::uint32_t{at[0]} << 24 | std::uint32_t{at[1]} << 16 | std::uint32_t{at[2]} << 8 | at[3];
}

bool is_kind(const std::uint8_t* kind, const char (&name)[5])
{
    return std::memcmp(kind, name, 4) == 0;
}

// The chunks the decoder reads into memory and keeps until the picture is done.
bool kept(const std::uint8_t* kind)
{
    for (const auto& name : {"tEXt", "zTXt", "iTXt", "iCCP", "sPLT", "eXIf"}) {
        if (std::memcmp(kind, name, 4) == 0)
            return true;
    }
    return false;
}

// Where a kept chunk's compressed stream starts within its data, or data_size when it holds none:
// zTXt and iCCP after a name, its end and a method byte; iTXt after its keyword when its flag says so.
std::size_t compressed_from(const std::uint8_t* kind, const std::uint8_t* data, std::size_t data_size)
{
    const auto* name_end = static_cast<const std::uint8_t*>(std::memchr(data, 0, data_size));
    if (!name_end)
        return data_size;
    const std::size_t after_name = static_cast<std::size_t>(name_end - data) + 1;
    if (is_kind(kind, "zTXt") || is_kind(kind, "iCCP"))
        return std::min(after_name + 1, data_size);
    if (is_kind(kind, "iTXt") && after_name + 2 <= data_size && data[after_name] != 0) {
        // flag, method, then a language tag and a translated keyword, each ended by a zero
        std::size_t at = after_name + 2;
        for (int texts = 0; texts < 2; ++texts) {
            const auto* end = static_cast<const std::uint8_t*>(std::memchr(data + at, 0, data_size - at));
            if (!end)
                return data_size;
            at = static_cast<std::size_t>(end - data) + 1;
        }
        return at;
    }
    return data_size;
}

// Bytes the stream inflates to, counted no further than `limit` (then limit + 1). A stream that breaks off
// counts what it gave until then, as the decoder keeps no more.
std::uint64_t inflated_size(const std::uint8_t* stream, std::size_t size, std::uint64_t limit)
{
    z_stream inflater{};
    if (inflateInit(&inflater) != Z_OK)
        return limit + 1;
    std::array<Bytef, 16384> scratch;
    std::uint64_t total = 0;
    std::size_t fed = 0;
    int result = Z_OK;
    while (result == Z_OK && total <= limit) {
        if (inflater.avail_in == 0) {
            if (fed == size)
                break;
            // zlib counts its input in 32 bits
            const std::size_t piece = std::min<std::size_t>(size - fed, 1u << 30);
            inflater.next_in = const_cast<Bytef*>(stream + fed);
            inflater.avail_in = static_cast<uInt>(piece);
            fed += piece;
        }
        inflater.next_out = scratch.data();
        inflater.avail_out = static_cast<uInt>(scratch.size());
        result = inflate(&inflater, Z_NO_FLUSH);
        total += scratch.size() - inflater.avail_out;
    }
    inflateEnd(&inflater);
    return std::min(total, limit + 1);
}

} // namespace

std::optional<PngLayout> read_png_layout(const std::uint8_t* data, std::size_t size, std::uint64_t kept_bytes_limit)
{
    if (size < signature.size() || !std::equal(signature.begin(), signature.end(), data))
        return std::nullopt;
    std::optional<PngLayout> layout;
    std::size_t at = signature.size();
    while (size - at >= chunk_frame_bytes) {
        const std::uint32_t length = read_u32(data + at);
        const std::uint8_t* kind = data + at + 4;
        if (length > size - at - chunk_frame_bytes)
            break; // cut short: the decoder stops here too
        const std::uint8_t* chunk = data + at + 8;
        at += chunk_frame_bytes + length;

        if (!layout) {
            // width, height, bit depth, colour type, compression, filter, interlace
            if (!is_kind(kind, "IHDR") || length != 13)
                return std::nullopt;
            layout.emplace();
            layout->width = read_u32(chunk);
            layout->height = read_u32(chunk + 4);
            layout->interlaced = chunk[12] != 0;
            continue;
        }
        if (is_kind(kind, "IEND"))
            break;
        if (!kept(kind))
            continue;
        ++layout->kept_chunks;
        const std::size_t from = compressed_from(kind, chunk, length);
        layout->kept_bytes += from;
        if (from < length && layout->kept_bytes <= kept_bytes_limit)
            layout->kept_bytes += inflated_size(chunk + from, length - from, kept_bytes_limit - layout->kept_bytes);
        layout->kept_bytes = std::min(layout->kept_bytes, kept_bytes_limit + 1);
    }
    return layout;
}

} // namespace platform::detail
