/*
 * Merges the cookie lists of a request and its response into one text joined by "; ". Both lists
 * are split at ";", and the received entries go first. A sent entry follows only when no received
 * entry has its name. Entries ending in "=deleted" are dropped, and join_unique then removes exact
 * repeats.
 */
#include "net/cookies.h"

#include "platform/text/text_commands.h"

#include <algorithm>
#include <string_view>

namespace quvanto {

namespace {

constexpr std::string_view deleted_suffix = "=deleted";

bool ends_with_deleted(const Text& entry)
{
    return entry.size() >= deleted_suffix.size() &&
           entry.compare(entry.size() - deleted_suffix.size(), deleted_suffix.size(), deleted_suffix) == 0;
}

} // namespace

Text merge_cookies(Text& old_cookies, const Text& new_cookies)
{
    const auto old_entries = platform::split_text(platform::remove_spaces(old_cookies), ";");
    std::vector<Text> merged = platform::split_text(platform::remove_spaces(new_cookies), ";");
    for (const Text& entry : old_entries) {
        // Example: sent "a=1;b=2" and received "b=3;c=deleted" give merged b=3, c=deleted, a=1,
        // which joins to "b=3; a=1".
        if (!cookie_list_has_name(merged, cookie_name(entry)))
            merged.push_back(entry);
    }

    Text joined;
    for (const Text& entry : merged) {
        if (!ends_with_deleted(entry))
            joined += entry + "; ";
    }
    if (!joined.empty())
        joined.resize(joined.size() - 2);

    old_cookies = join_unique(joined, "; ");
    return old_cookies;
}

Text cookie_name(const Text& entry)
{
    const int equals = platform::find_text(entry, "=");
    // find_text counts from 1, so equals - 1 characters come before the "=": for "sid=7" it
    // returns 4 and the name is "sid".
    return platform::trim_spaces(equals == -1 ? entry : entry.substr(0, static_cast<std::size_t>(equals) - 1));
}

bool cookie_list_has_name(const std::vector<Text>& entries, const Text& name)
{
    for (const Text& entry : entries) {
        if (cookie_name(entry) == name)
            return true;
    }
    return false;
}

Text join_unique(const Text& text, const Text& separator)
{
    std::vector<Text> kept;
    Text result;
    for (Text& piece : platform::split_text(text, separator)) {
        if (find_in_list(kept, piece) != -1)
            continue;
        result += piece;
        result += separator;
        kept.push_back(std::move(piece));
    }
    // Drops the trailing separator; the min keeps an empty result empty.
    result.resize(result.size() - std::min(result.size(), separator.size()));
    return result;
}

int find_in_list(const std::vector<Text>& list, const Text& text)
{
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i] == text)
            return static_cast<int>(i) + 1;
    }
    return -1;
}

} // namespace quvanto
