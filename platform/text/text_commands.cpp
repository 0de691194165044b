#include "platform/text/text_commands.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace platform {

namespace {

// Bytes from `i` to the next character boundary: 2 for a lead byte, 1 otherwise.
std::size_t char_length(const Text& text, std::size_t i)
{
    return static_cast<unsigned char>(text[i]) >= 0x80 ? 2 : 1;
}

bool is_lead_at_end(const Text& text, std::size_t i)
{
    return i + 1 == text.size() && static_cast<unsigned char>(text[i]) >= 0x80;
}

unsigned char fold(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

bool matches_at(const Text& text, std::size_t i, const Text& what, bool ignore_ascii_case)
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
std::size_t boundary_at_or_after(const Text& text, std::size_t index)
{
    std::size_t i = 0;
    while (i < index && i < text.size())
        i += char_length(text, i);
    return i;
}

// 0-based index of the first match at a boundary at or after `start` (itself a boundary), or npos.
std::size_t find_from(const Text& text, const Text& what, std::size_t start, bool ignore_ascii_case)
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

bool is_blank_at(const Text& text, std::size_t i)
{
    return text[i] == ' ' || (i + 1 < text.size() && static_cast<unsigned char>(text[i]) == 0xA1 &&
                              static_cast<unsigned char>(text[i + 1]) == 0xA1);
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

int find_text(const Text& text, const Text& what, int from, bool ignore_ascii_case)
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

std::vector<Text> split_text(const Text& text, const Text& separator)
{
    std::vector<Text> pieces;
    if (text.empty())
        return pieces;
    if (separator.empty()) {
        pieces.push_back(text);
        return pieces;
    }
    std::size_t piece_start = 0;
    std::size_t scan = 0;
    for (;;) {
        const std::size_t found = find_from(text, separator, scan, false);
        if (found == Text::npos)
            break;
        pieces.emplace_back(text, piece_start, found - piece_start);
        piece_start = found + separator.size();
        // A separator that ends inside a double-byte character leaves the scan on the next boundary.
        scan = found;
        while (scan < piece_start && scan < text.size())
            scan += char_length(text, scan);
    }
    if (piece_start < text.size())
        pieces.emplace_back(text, piece_start);
    return pieces;
}

Text to_text(const Bytes& bytes)
{
    const auto end = std::find(bytes.begin(), bytes.end(), std::uint8_t{0});
    return Text(bytes.begin(), end);
}

Text to_text(std::int64_t number)
{
    return std::to_string(number);
}

Text trim_spaces(const Text& text)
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
