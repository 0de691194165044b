#include "platform/text/text_commands.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>

namespace platform {

namespace {

// Bytes from `i` to the next character boundary: 2 for a lead byte, 1 otherwise.
std::size_t char_length(std::string_view text, std::size_t i)
{
    return static_cast<unsigned char>(text[i]) >= 0x80 ? 2 : 1;
}

bool is_lead_at_end(std::string_view text, std::size_t i)
{
    return i + 1 == text.size() && static_cast<unsigned char>(text[i]) >= 0x80;
}

unsigned char fold(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

bool matches_at(std::string_view text, std::size_t i, const Text& what, bool ignore_ascii_case)
{
    if (what.size() > text.size() - i)
        return false;
    if (!ignore_ascii_case)
        return std::memcmp(text.data() + i, what.data(), what.size()) == 0;
    for (std::size_t k = 0; k < what.size(); ++k) {
        if (fold(static_cast<unsigned char>(text[i + k])) != fold(static_cast<unsigned char>(what[k])))
            return false;
    }
    return true;
}

// The first character boundary at or after byte index `index`, boundaries counted from the first byte.
std::size_t boundary_at_or_after(std::string_view text, std::size_t index)
{
    std::size_t i = 0;
    while (i < index && i < text.size())
        i += char_length(text, i);
    return i;
}

// 0-based index of the first match at a boundary at or after `start` (itself a boundary), or npos.
std::size_t find_from(std::string_view text, const Text& what, std::size_t start, bool ignore_ascii_case)
{
    const bool plain_first = !what.empty() && !ignore_ascii_case;
    const char first = what.empty() ? '\0' : what[0];
    for (std::size_t i = start; i < text.size(); i += char_length(text, i)) {
        if (is_lead_at_end(text, i))
            break;
        if (plain_first && text[i] != first)
            continue;
        if (matches_at(text, i, what, ignore_ascii_case))
            return i;
    }
    return Text::npos;
}

bool is_blank_at(std::string_view text, std::size_t i)
{
    return text[i] == ' ' || (i + 1 < text.size() && static_cast<unsigned char>(text[i]) == 0xA1 &&
                              static_cast<unsigned char>(text[i + 1]) == 0xA1);
}

// Whether byte `i`, found after the character boundary `boundary`, starts a character: the bytes of 0x80
// and up just before it pair off as lead and trail bytes when there is an even number of them. A byte
// below 0x80 ends a character whatever it is (a single byte, or the trail byte of a pair), so the count
// stops there.
bool starts_character(std::string_view text, std::size_t boundary, std::size_t i)
{
    std::size_t high_bytes = 0;
    while (i - high_bytes > boundary && static_cast<unsigned char>(text[i - high_bytes - 1]) >= 0x80)
        ++high_bytes;
    return high_bytes % 2 == 0;
}

// How often `byte` occurs: an upper bound of the pieces, so that the list of pieces is made once.
std::size_t count_byte(const char* data, std::size_t size, char byte)
{
    const char* const end = data + size;
    std::size_t count = 0;
    for (const char* at = data; at < end; ++at) {
        at = static_cast<const char*>(std::memchr(at, byte, static_cast<std::size_t>(end - at)));
        if (!at)
            break;
        ++count;
    }
    return count;
}

// Calls `cut(index)` for each `separator` in `text` that splits it, in order, until `cut` answers false:
// memchr finds each candidate, and only a candidate that starts a character splits. False when stopped.
template <typename Cut> bool for_each_cut(std::string_view text, char separator, Cut cut)
{
    const char* data = text.data();
    const std::size_t size = text.size();
    std::size_t piece_start = 0;
    std::size_t scan = 0;
    while (scan < size) {
        const void* found = std::memchr(data + scan, separator, size - scan);
        if (!found)
            break;
        const auto at = static_cast<std::size_t>(static_cast<const char*>(found) - data);
        scan = at + 1;
        if (!starts_character(text, piece_start, at))
            continue;
        if (!cut(at))
            return false;
        piece_start = at + 1;
    }
    return true;
}

// split_text for a one-byte ASCII separator.
std::vector<Text> split_at_byte(std::string_view text, char separator)
{
    std::vector<Text> pieces;
    pieces.reserve(count_byte(text.data(), text.size(), separator) + 1);
    std::size_t piece_start = 0;
    for_each_cut(text, separator, [&](std::size_t at) {
        pieces.emplace_back(text.substr(piece_start, at - piece_start));
        piece_start = at + 1;
        return true;
    });
    if (piece_start < text.size())
        pieces.emplace_back(text.substr(piece_start));
    return pieces;
}

template <typename Change> Text change_ascii_case(const Text& text, Change change)
{
    Text result = text;
    for (std::size_t i = 0; i < result.size(); i += char_length(result, i)) {
        if (char_length(result, i) == 1)
            result[i] = static_cast<char>(change(static_cast<unsigned char>(result[i])));
    }
    return result;
}

} // namespace

int find_text(std::string_view text, const Text& what, int from, bool ignore_ascii_case)
{
    const std::size_t start = from <= 1 ? 0 : boundary_at_or_after(text, static_cast<std::size_t>(from) - 1);
    if (what.empty())
        return start < text.size() ? 1 : -1;
    const std::size_t found = find_from(text, what, start, ignore_ascii_case);
    return found == Text::npos ? -1 : static_cast<int>(found) + 1;
}

int find_text_last(const Text& text, const Text& what, int before, bool ignore_ascii_case)
{
    const std::size_t limit = before <= 0 ? text.size() : std::min<std::size_t>(text.size(), before - 1);
    int last = -1;
    for (std::size_t i = 0; i < limit; i += char_length(text, i)) {
        if (is_lead_at_end(text, i))
            break;
        if (matches_at(text, i, what, ignore_ascii_case))
            last = static_cast<int>(i) + 1;
    }
    return last;
}

std::vector<Text> split_text(std::string_view text, const Text& separator)
{
    std::vector<Text> pieces;
    if (text.empty())
        return pieces;
    if (separator.empty()) {
        pieces.emplace_back(text);
        return pieces;
    }
    if (separator.size() == 1 && static_cast<unsigned char>(separator[0]) < 0x80)
        return split_at_byte(text, separator[0]);
    std::size_t piece_start = 0;
    std::size_t scan = 0;
    for (;;) {
        const std::size_t found = find_from(text, separator, scan, false);
        if (found == Text::npos)
            break;
        pieces.emplace_back(text.substr(piece_start, found - piece_start));
        piece_start = found + separator.size();
        // A separator that ends inside a double-byte character leaves the scan on the next boundary.
        scan = found;
        while (scan < piece_start && scan < text.size())
            scan += char_length(text, scan);
    }
    if (piece_start < text.size())
        pieces.emplace_back(text.substr(piece_start));
    return pieces;
}

std::optional<std::vector<std::size_t>> split_positions(std::string_view text, char separator, std::size_t limit)
{
    std::vector<std::size_t> cuts;
    cuts.reserve(std::min(count_byte(text.data(), text.size(), separator), limit));
    const bool within_limit = for_each_cut(text, separator, [&](std::size_t at) {
        if (cuts.size() == limit)
            return false;
        cuts.push_back(at);
        return true;
    });
    if (!within_limit)
        return std::nullopt;
    return cuts;
}

Text to_text(const Bytes& bytes)
{
    return Text(text_view(bytes));
}

std::string_view text_view(const Bytes& bytes)
{
    if (bytes.empty())
        return {};
    const char* data = reinterpret_cast<const char*>(bytes.data());
    const void* zero = std::memchr(data, 0, bytes.size());
    return std::string_view(data,
                            zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - data) : bytes.size());
}

Text to_text(std::int64_t number)
{
    return std::to_string(number);
}

Text trim_spaces(const Text& text)
{
    return Text(trim_spaces_view(text));
}

std::string_view trim_spaces_view(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && is_blank_at(text, i))
        i += char_length(text, i);
    const std::size_t first = i;
    std::size_t end = first;
    while (i < text.size()) {
        const std::size_t length = std::min(char_length(text, i), text.size() - i);
        if (!is_blank_at(text, i))
            end = i + length;
        i += length;
    }
    return text.substr(first, end - first);
}

Text remove_spaces(const Text& text)
{
    Text result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = std::min(char_length(text, i), text.size() - i);
        if (!is_blank_at(text, i))
            result.append(text, i, length);
        i += length;
    }
    return result;
}

int to_int(const Text& text)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    // Saturate rather than overflow: the text may come from anywhere.
    constexpr std::int64_t limit = std::numeric_limits<int>::max();
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min(limit + 1, value * 10 + (text[i] - '0'));
    if (negative)
        return static_cast<int>(-value);
    return static_cast<int>(std::min(value, limit));
}

std::string_view cut_to_length(std::string_view text, std::size_t max_bytes)
{
    if (text.size() <= max_bytes)
        return text;
    std::size_t kept = 0;
    while (kept < text.size()) {
        const std::size_t next = kept + char_length(text, kept);
        if (next > max_bytes)
            break;
        kept = next;
    }
    return text.substr(0, kept);
}

Text to_lower(const Text& text)
{
    return change_ascii_case(text, fold);
}

Text to_upper(const Text& text)
{
    return change_ascii_case(
        text, [](unsigned char c) { return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - ('a' - 'A')) : c; });
}

} // namespace platform
