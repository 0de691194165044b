#include "net/data_file.h"

#include "platform/gui/events.h"
#include "platform/system/hashing.h"
#include "platform/text/text_commands.h"

#include <build_settings.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>

namespace quvanto {

namespace {

constexpr std::size_t check_tail_length = 9;
constexpr char upper_hex_digits[] = "0123456789ABCDEF";

constexpr int digit_value(unsigned char c)
{
    if (c >= 0x61)
        return c - 87;
    if (c >= 0x41)
        return c - 55;
    return c - 48;
}

// Every byte's digit value modulo 256, which is all a pair's low 8 bits depend on, without branches:
// the compiler then decodes many pairs at once.
constexpr std::uint8_t digit(std::uint8_t c)
{
    return static_cast<std::uint8_t>(c - 48 - 7 * (c >= 0x41) - 32 * (c >= 0x61));
}

constexpr std::uint8_t pair_value(const std::uint8_t* pair, std::uint8_t mask)
{
    return static_cast<std::uint8_t>(((digit(pair[0]) << 4) + digit(pair[1])) ^ mask);
}

// A second build of a hot loop for processors with 32-byte vector instructions, picked at load time. The
// pick runs before ThreadSanitizer's runtime is up, so its builds do without.
#if defined(__x86_64__) && !defined(__SANITIZE_THREAD__)
#define WITH_WIDE_VECTORS __attribute__((target_clones("avx2", "default")))
#else
#define WITH_WIDE_VECTORS
#endif

// The index of the first zero byte of `bytes`, or `size` when there is none.
std::size_t first_zero(const std::uint8_t* bytes, std::size_t size)
{
    const void* zero = std::memchr(bytes, 0, size);
    return zero ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - bytes) : size;
}

// Decodes block by block into a small local buffer, which nothing else can alias: the loop over a block is
// free to use vector instructions. The first zero byte is looked for in the block while it is in the cache,
// not in a second pass over a payload of tens of megabytes. Returns its index, or `pairs`.
WITH_WIDE_VECTORS std::size_t unhex_pairs(const std::uint8_t* hex, std::size_t pairs, std::uint8_t mask,
                                          std::uint8_t* out)
{
    constexpr std::size_t block = 256;
    std::uint8_t decoded[block];
    std::size_t zero = pairs;
    for (std::size_t done = 0; done < pairs; done += block) {
        const std::size_t count = std::min(block, pairs - done);
        const std::uint8_t* in = hex + 2 * done;
        for (std::size_t i = 0; i < count; ++i)
            decoded[i] = pair_value(in + 2 * i, mask);
        std::memcpy(out + done, decoded, count);
        if (zero == pairs) {
            const std::size_t zero_in_block = first_zero(decoded, count);
            if (zero_in_block < count)
                zero = done + zero_in_block;
        }
    }
    return zero;
}

// The same on the GUI thread, where the windows handle their events after every pair.
std::size_t unhex_pairs_handling_events(const std::uint8_t* hex, std::size_t pairs, std::uint8_t mask,
                                        std::uint8_t* out)
{
    for (std::size_t i = 0; i < pairs; ++i) {
        out[i] = pair_value(hex + 2 * i, mask);
        platform::process_events();
    }
    return first_zero(out, pairs);
}

// Writes one byte per pair (XOR `mask`) to `out`, which has room for (size + 1) / 2 bytes and may be `text`
// itself: a pair is read before its byte is written, and no byte is written ahead of the pairs read. On the
// GUI thread the windows handle their events after every pair; on a worker the loop runs undisturbed.
// Returns the index of the first zero byte written, or (size + 1) / 2.
std::size_t unhex(const char* text, std::size_t size, std::uint8_t mask, std::uint8_t* out)
{
    const auto* hex = reinterpret_cast<const std::uint8_t*>(text);
    const bool gui = platform::on_gui_thread();
    const std::size_t pairs = size / 2;
    std::size_t zero = gui ? unhex_pairs_handling_events(hex, pairs, mask, out) : unhex_pairs(hex, pairs, mask, out);
    if (size % 2 != 0) {
        out[pairs] = digit(hex[size - 1]) ^ mask;
        if (gui)
            platform::process_events();
        if (zero == pairs && out[pairs] != 0)
            ++zero;
    }
    return zero;
}

Text to_hex(const Bytes& bytes)
{
    Text hex;
    hex.reserve(bytes.size() * 2);
    for (const std::uint8_t byte : bytes) {
        hex += upper_hex_digits[byte >> 4];
        hex += upper_hex_digits[byte & 0x0F];
    }
    return hex;
}

Bytes to_bytes(const Text& text)
{
    return Bytes(text.begin(), text.end());
}

// The length of the hex body before the check tail, or nothing when the tail does not match the key.
std::optional<std::size_t> checked_body_length(std::string_view file_text, const Text& key)
{
    const std::size_t body_length = file_text.size() - std::min(file_text.size(), check_tail_length);
    if (file_text.substr(body_length) != data_file_check_tail(key))
        return std::nullopt;
    return body_length;
}

// Decodes a body of body_length hex characters into out, which has room for half of them rounded up (and
// may be the body itself); the length of the payload up to its first zero byte.
std::size_t decode_body(const char* body, std::size_t body_length, std::uint8_t* out)
{
    return unhex(body, body_length, build_settings::data_file_mask, out);
}

} // namespace

Text decode_data_file(std::string_view file_text, const Text& key)
{
    const std::optional<std::size_t> body_length = checked_body_length(file_text, key);
    if (!body_length)
        return {};
    Text payload((*body_length + 1) / 2, '\0');
    payload.resize(decode_body(file_text.data(), *body_length, reinterpret_cast<std::uint8_t*>(payload.data())));
    return payload;
}

std::string_view decode_data_file_in_place(Bytes& file, const Text& key)
{
    const std::string_view file_text = platform::text_view(file);
    const std::optional<std::size_t> body_length = checked_body_length(file_text, key);
    if (!body_length)
        return {};
    return std::string_view(reinterpret_cast<const char*>(file.data()),
                            decode_body(file_text.data(), *body_length, file.data()));
}

Text encode_data_file(const Text& payload, const Text& key)
{
    Bytes masked = to_bytes(payload);
    for (std::uint8_t& byte : masked)
        byte ^= build_settings::data_file_mask;
    return to_hex(masked) + data_file_check_tail(key);
}

Text data_file_check_tail(const Text& key)
{
    const Text digest = md5_text(to_bytes(key));
    if (digest.size() < 2 + check_tail_length)
        return {};
    return platform::to_upper(digest.substr(2, check_tail_length));
}

Text md5_text(const Bytes& data, bool upper_case, bool middle_digits)
{
    Text digest = crypto_hash_hex(data, platform::hash_algorithm_md5, 16);
    if (digest.empty())
        return {};
    if (!upper_case)
        digest = platform::to_lower(digest);
    return middle_digits ? digest.substr(8, 16) : digest;
}

Text crypto_hash_hex(const Bytes& data, int algorithm_id, int length)
{
    if (length < 0)
        return {};
    const auto provider = platform::HashProvider::acquire();
    if (!provider)
        return {};
    auto hash = platform::Hash::create(*provider, algorithm_id);
    if (!hash || !hash->hash_data(data))
        return {};
    const auto value = hash->hash_value(static_cast<std::size_t>(length));
    return value ? to_hex(*value) : Text();
}

Bytes hex_to_bytes(const Text& text)
{
    Bytes bytes((text.size() + 1) / 2);
    unhex(text.data(), text.size(), 0, bytes.data());
    return bytes;
}

std::int64_t hex_to_int64(const Text& text)
{
    const Text digits = text.size() >= 16 ? text.substr(text.size() - 16) : Text(16 - text.size(), '0') + text;
    const auto half = [&](std::size_t first) {
        std::uint32_t value = 0;
        for (std::size_t i = first; i < first + 8; ++i)
            value = value * 16 + static_cast<std::uint32_t>(digit_value(static_cast<unsigned char>(digits[i])));
        return value;
    };
    const std::uint64_t high = half(0);
    const std::uint64_t low = half(8);
    return static_cast<std::int64_t>((high << 32) | low);
}

} // namespace quvanto
