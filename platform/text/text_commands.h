#pragma once

#include "platform/text/text.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// The runtime's text commands. They work on GBK bytes: a byte of 0x80 or more is the lead byte of a
// double-byte character and takes the next byte with it, so no match ever starts on a trail byte.
namespace platform {

// 1-based position of the first occurrence of `what` at or after `from` (values below 1 start at the
// first byte), or -1. `ignore_ascii_case` folds A-Z to a-z only; every other byte compares exactly.
// Character boundaries count from the first byte, so a `from` inside a double-byte character starts at
// the next character. An empty `what` matches at position 1 when at least one byte lies at or after
// `from`. Any thread.
int find_text(std::string_view text, const Text& what, int from = 0, bool ignore_ascii_case = false);

// 1-based position of the last occurrence of `what` that starts before position `before`
// (0 or less: anywhere), or -1. Same character stepping as find_text.
int find_text_last(const Text& text, const Text& what, int before = 0, bool ignore_ascii_case = false);

// Cuts `text` at every `separator`. The piece before each separator counts even when empty; the rest
// after the last separator counts only when not empty; an empty text gives no pieces, and an empty
// separator gives the whole text as one piece. Separators match at character boundaries only.
std::vector<Text> split_text(std::string_view text, const Text& separator);

// Where split_text cuts `text` at the one-byte ASCII `separator`: the 0-based index of each separator
// that splits, in order, with no copy of a piece. Null when there are more than `limit` of them, found
// without holding more than `limit` indexes.
std::optional<std::vector<std::size_t>> split_positions(std::string_view text, char separator, std::size_t limit);

// Bytes taken as text up to the first zero byte.
Text to_text(const Bytes& bytes);
// The same text without a copy: a view into `bytes`, valid while they live unchanged.
std::string_view text_view(const Bytes& bytes);
// Decimal digits, with a leading '-' for negative numbers.
Text to_text(std::int64_t number);

// Removes leading and trailing blanks: the ASCII space and the double-byte GBK blank (A1 A1).
Text trim_spaces(const Text& text);
// The same as a view into `text`, with no copy.
std::string_view trim_spaces_view(std::string_view text);
// Removes every blank (as trim_spaces counts them).
Text remove_spaces(const Text& text);

// The decimal number at the start of the text (optional sign after leading spaces); 0 when none.
// Numbers beyond the int range saturate.
int to_int(const Text& text);

// The start of `text` that holds its whole characters within `max_bytes` (characters counted from the
// first byte), so that no half character is left; a view into `text`.
std::string_view cut_to_length(std::string_view text, std::size_t max_bytes);

// ASCII-only case changes; double-byte characters are left whole.
Text to_lower(const Text& text);
Text to_upper(const Text& text);

} // namespace platform
