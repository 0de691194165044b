#include "net/data_file.h"

#include "platform/hashing.h"
#include "platform/runtime.h"
#include "platform/text_commands.h"

#include <build_settings.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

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

// Every byte's digit value modulo 256, which is all a pair's low 8 bits depend on.
std::uint8_t digit(char c)
{
    return static_cast<std::uint8_t>(digit_value(static_cast<unsigned char>(c)));
}

// The byte of every pair of characters, indexed by first character * 256 + second: one look-up a pair.
constexpr std::array<std::uint8_t, 65536> pair_table = [] {
    std::array<std::uint8_t, 65536> table{};
    for (int high = 0; high < 256; ++high) {
        for (int low = 0; low < 256; ++low)
            table[static_cast<std::size_t>(high * 256 + low)] = static_cast<std::uint8_t>(
                (digit_value(static_cast<unsigned char>(high)) << 4) + digit_value(static_cast<unsigned char>(low)));
    }
    return table;
}();

std::uint8_t pair_value(const char* pair)
{
    return pair_table[static_cast<std::size_t>(static_cast<unsigned char>(pair[0])) << 8 |
                      static_cast<unsigned char>(pair[1])];
}

// Writes one byte per pair (XOR `mask`) to `out`, which has room for (size + 1) / 2 bytes and may be
// `hex` itself: byte i is written after pair i is read, and never past it. On the GUI thread the windows
// handle their events after every pair; on a worker the loop runs undisturbed.
void unhex(const char* hex, std::size_t size, std::uint8_t mask, std::uint8_t* out)
{
    const bool gui = platform::on_gui_thread();
    const std::size_t pairs = size / 2;
    if (gui) {
        for (std::size_t i = 0; i < pairs; ++i) {
            out[i] = pair_value(hex + 2 * i) ^ mask;
            platform::process_events();
        }
    } else {
        for (std::size_t i = 0; i < pairs; ++i)
            out[i] = pair_value(hex + 2 * i) ^ mask;
    }
    if (size % 2 != 0) {
        out[pairs] = digit(hex[size - 1]) ^ mask;
        if (gui)
            platform::process_events();
    }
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

} // namespace

namespace {

// The length of the body before a matching check tail, or nothing when the tail does not match.
std::optional<std::size_t> checked_body_length(const Text& file_text, const Text& key)
{
    const std::size_t tail_length = std::min(file_text.size(), check_tail_length);
    const std::size_t body_length = file_text.size() - tail_length;
    if (file_text.compare(body_length, tail_length, data_file_check_tail(key)) != 0)
        return std::nullopt;
    return body_length;
}

// Decodes `body_length` characters of `hex` into `payload`, which holds (body_length + 1) / 2 bytes or
// is the same text, and ends it at its first zero byte.
void decode_body(const Text& hex, std::size_t body_length, Text& payload)
{
    unhex(hex.data(), body_length, build_settings::data_file_mask, reinterpret_cast<std::uint8_t*>(payload.data()));
    std::size_t length = (body_length + 1) / 2;
    if (const void* zero = std::memchr(payload.data(), 0, length))
        length = static_cast<std::size_t>(static_cast<const char*>(zero) - payload.data());
    payload.resize(length);
}

} // namespace

Text decode_data_file(const Text& file_text, const Text& key)
{
    const auto body_length = checked_body_length(file_text, key);
    if (!body_length)
        return {};
    Text payload((*body_length + 1) / 2, '\0');
    decode_body(file_text, *body_length, payload);
    return payload;
}

Text decode_data_file(Text&& file_text, const Text& key)
{
    const auto body_length = checked_body_length(file_text, key);
    if (!body_length)
        return {};
    Text payload = std::move(file_text);
    decode_body(payload, *body_length, payload);
    return payload;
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
