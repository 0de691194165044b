/*
 * Performs one HTTP request through the platform client. A session is opened with the user agent
 * and proxy, then a connection to the URL's host and port, then a request with the flags from
 * request_flags. Missing default headers and the caller's cookies are added before sending, and
 * the body is taken. The raw response headers are then read, and their Set-Cookie lines are cut to
 * name=value entries, merged with the sent cookies when the caller gave any.
 */
#include "net/http_request.h"

#include "net/cookies.h"
#include "net/text_between.h"
#include "net/url_parts.h"
#include "platform/http/http_client.h"
#include "platform/text/text_commands.h"

namespace quvanto {

namespace {

using platform::find_text;

constexpr char default_agent[] = "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)";
constexpr char crlf[] = "\r\n";

// The verb sent for a method. A number outside the three (an integer the caller cast) sends GET.
const char* verb(HttpMethod method)
{
    switch (method) {
    case HttpMethod::post:
        return "POST";
    case HttpMethod::head:
        return "HEAD";
    case HttpMethod::get:
        break;
    }
    return "GET";
}

bool is_https_url(const Text& url)
{
    return platform::to_lower(url.substr(0, 8)) == "https://";
}

Text request_agent(const Text& headers)
{
    if (find_text(headers, "User-Agent:", 1, true) == -1)
        return default_agent;
    // A crlf is appended so that a User-Agent line at the very end still has an end marker.
    Text agent = platform::trim_spaces(text_between(headers + crlf, "User-Agent:", crlf));
    // Named in another letter case, or with a blank value: the value of the header text's first line.
    return agent.empty() ? header_value(headers) : agent;
}

Text header_text(Text headers, const Text& url, const Text& cookies)
{
    // Each default is added only when its header name is absent, joined by crlf; a Referer naming
    // the requested URL itself is sent unless one is given.
    if (headers.empty())
        headers = "Accept: */*";
    else if (find_text(headers, "Accept:") == -1)
        headers += Text(crlf) + "Accept: */*";
    if (find_text(headers, "Referer:") == -1)
        headers += Text(crlf) + "Referer: " + url;
    if (find_text(headers, "Accept-Language:") == -1)
        headers += Text(crlf) + "Accept-Language: zh-cn";
    if (find_text(headers, "Content-Type:") == -1)
        headers += Text(crlf) + "Content-Type: application/x-www-form-urlencoded";
    if (!cookies.empty())
        headers += Text(crlf) + (find_text(cookies, "Cookie:") == -1 ? "Cookie: " : "") + cookies;
    return headers;
}

// Every spelling of `word` (ASCII letter case ignored) becomes `word`.
void normalise_spelling(Text& text, const Text& word)
{
    // A replacement keeps the length, so the search resumes right after the word just rewritten;
    // find_text positions count from 1, hence at - 1.
    for (int at = find_text(text, word, 1, true); at != -1;
         at = find_text(text, word, at + static_cast<int>(word.size()), true))
        text.replace(static_cast<std::size_t>(at - 1), word.size(), word);
}

void remove_all(Text& text, const Text& word)
{
    // After an erase the next character sits where the word began, so the search restarts at the
    // same position.
    for (int at = find_text(text, word, 1, true); at != -1; at = find_text(text, word, at, true))
        text.erase(static_cast<std::size_t>(at - 1), word.size());
}

Text cookies_set_by(const Text& raw_headers)
{
    Text cookies;
    for (Text line : platform::split_text(raw_headers, crlf)) {
        if (find_text(line, "Set-Cookie") == -1)
            continue;
        if (find_text(line, ";") == -1)
            remove_all(line, "Set-Cookie:");
        else
            line = text_between(line, "Set-Cookie:", ";");
        cookies += platform::trim_spaces(line) + "; ";
    }
    if (cookies.size() >= 2)
        cookies.resize(cookies.size() - 2);
    return cookies;
}

} // namespace

std::uint32_t request_flags(const Text& url, const RequestOptions& options)
{
    namespace flag = platform::http_flag;
    std::uint32_t flags = flag::reload | flag::need_file;
    // Set whenever the caller gave cookies, even empty ones, which then go out in the header text.
    if (options.cookies)
        flags |= flag::no_cookies;
    if (options.no_redirect.value_or(false))
        flags |= flag::no_auto_redirect;
    flags |= is_https_url(url) ? flag::secure : flag::ignore_redirect_to_https;
    return flags;
}

Bytes http_request(const Text& url, RequestOptions& options, const platform::TransferLimits& limits)
{
    const HttpMethod method = options.method.value_or(HttpMethod::get);
    const bool sends_body = method == HttpMethod::post || method == HttpMethod::head;
    const bool https = is_https_url(url);

    const Text proxy = options.proxy.value_or(Text{});
    // For a plain http URL the proxy is given as "http=host:port"; an https URL passes it
    // unchanged.
    const Text proxy_text = proxy.empty() || https ? proxy : "http=" + proxy;
    auto session = platform::HttpSession::open(request_agent(options.headers.value_or(Text{})), proxy_text);
    if (!session)
        return {};
    auto connection = session->connect(url_host(url), url_port(url), limits);
    if (!connection)
        return {};
    auto request = connection->open_request(verb(method), url_path(url), "HTTP/1.1", request_flags(url, options));
    if (!request)
        return {};

    // Written back before sending, so options.headers ends up holding every line sent.
    options.headers = header_text(options.headers.value_or(Text{}), url, options.cookies.value_or(Text{}));
    if (sends_body) {
        // An empty post_bytes falls back to post_text, and the bytes used are stored back in
        // post_bytes.
        if (options.post_bytes.value_or(Bytes{}).empty()) {
            const Text post_text = options.post_text.value_or(Text{});
            options.post_bytes = Bytes(post_text.begin(), post_text.end());
        }
        request->send(*options.headers, *options.post_bytes);
    } else {
        request->send(*options.headers, {});
    }
    Bytes body = request->take_body();

    options.returned_headers = Text(platform::http_header_buffer_size, ' ');
    request->query_raw_headers(*options.returned_headers);
    // Normalised to the spelling that cookies_set_by looks for.
    normalise_spelling(*options.returned_headers, "Set-Cookie");

    request.reset();
    connection.reset();
    session.reset();

    options.returned_cookies = cookies_set_by(*options.returned_headers);
    if (options.cookies)
        options.returned_cookies = merge_cookies(*options.cookies, *options.returned_cookies);
    return body;
}

Bytes http_request(const Text& url, const platform::TransferLimits& limits)
{
    RequestOptions options;
    return http_request(url, options, limits);
}

} // namespace quvanto
