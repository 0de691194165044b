/*
 * Pulls the host, port, path and header values out of text using the platform's text search, which
 * counts positions from 1 and answers -1 when nothing is found. url_host chooses one of two
 * extractors: one reads the host after the scheme, the other counts dots from the right. It then
 * drops any port unless asked to keep it. url_port and url_path both start from the host that
 * url_host returns.
 */
#include "net/url_parts.h"

#include "net/text_between.h"
#include "platform/text/text_commands.h"

namespace quvanto {

namespace {

using platform::find_text;
using platform::find_text_last;

bool is_set(const std::optional<bool>& flag)
{
    return flag.value_or(false);
}

// Removes every occurrence of `what`, left to right.
Text remove_all(const Text& text, const Text& what)
{
    Text result;
    int from = 1;
    for (int found = find_text(text, what, from); found != -1; found = find_text(text, what, from)) {
        result.append(text, static_cast<std::size_t>(from) - 1, static_cast<std::size_t>(found - from));
        from = found + static_cast<int>(what.size());
    }
    if (static_cast<std::size_t>(from) <= text.size())
        result.append(text, static_cast<std::size_t>(from) - 1);
    return result;
}

Text host_by_scheme(const Text& url, bool main_domain_only)
{
    Text lower = platform::to_lower(url);
    // The trailing "/" gives text_between an end marker even when the URL has no path.
    if (lower.empty() || lower.back() != '/')
        lower += '/';
    Text host;
    if (lower.compare(0, 8, "https://") == 0) {
        host = text_between(lower, "https://", "/");
    } else {
        if (find_text(lower, "http://") == -1)
            lower.insert(0, "http://");
        host = text_between(lower, "http://", "/");
    }
    if (main_domain_only) {
        const auto labels = platform::split_text(host, ".");
        if (labels.size() >= 2)
            host = labels[labels.size() - 2] + "." + labels.back();
    }
    return host;
}

Text host_by_label_count(const Text& url, bool main_domain_only, int label_count)
{
    Text text = remove_all(remove_all(platform::to_lower(url), "http://"), "https://");
    const int slash = find_text(text, "/");
    // slash is 1-based, so resizing to slash - 1 keeps only the bytes before the first "/".
    if (slash != -1)
        text.resize(static_cast<std::size_t>(slash) - 1);

    // Each step finds the last "." before the previous one; the first step passes over a final ".".
    int dot = static_cast<int>(text.size());
    const auto step = [&] { dot = dot <= 0 ? -1 : find_text_last(text, ".", dot); };
    const auto text_after_dot = [&] { return dot == -1 ? text : text.substr(static_cast<std::size_t>(dot)); };
    for (int i = 0; i < label_count; ++i) {
        step();
        if (dot == -1)
            break;
    }
    // Following the rule above, "a.b.example.com" with label_count 1 takes the dots at 12 and then
    // 4, giving "example.com" when main_domain_only is set. Otherwise one more step to 2 gives
    // "b.example.com". A text without dots comes back whole.
    step();
    if (main_domain_only || dot == -1)
        return text_after_dot();
    step();
    return text_after_dot();
}

} // namespace

Text header_value(const Text& line)
{
    const int colon = find_text(line, ":");
    if (colon == -1)
        return {};
    // colon is 1-based, so substr(colon) starts just past the ":".
    return platform::trim_spaces(line.substr(static_cast<std::size_t>(colon)));
}

Text url_host(const Text& url, const UrlHostOptions& options)
{
    const bool main_domain_only = is_set(options.main_domain_only);
    Text host = options.label_count ? host_by_label_count(url, main_domain_only, *options.label_count)
                                    : host_by_scheme(url, main_domain_only);
    if (!is_set(options.keep_port)) {
        const int colon = find_text(host, ":");
        if (colon != -1)
            host.resize(static_cast<std::size_t>(colon) - 1);
    }
    return host;
}

int url_port(const Text& url)
{
    UrlHostOptions with_port;
    with_port.keep_port = true;
    const Text host = url_host(url, with_port);
    const int colon = find_text_last(host, ":");
    if (colon != -1)
        return platform::to_int(host.substr(static_cast<std::size_t>(colon)));
    return platform::to_lower(url.substr(0, 5)) == "https" ? 443 : 80;
}

Text url_path(const Text& url)
{
    const Text host = url_host(url);
    const int host_position = find_text(url, host, 0, true);
    const int slash = find_text(url, "/", host_position == -1 ? 0 : host_position);
    if (slash == -1)
        return "/";
    return url.substr(static_cast<std::size_t>(slash) - 1);
}

} // namespace quvanto
