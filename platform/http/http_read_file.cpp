#include "platform/http/http_read_file.h"

#include "platform/http/http_client.h"
#include "platform/http/internal/url_part.h"

#include <charconv>

namespace platform {

namespace {

constexpr char read_file_agent[] = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";

using detail::ParsedUrl;
using detail::url_part;

} // namespace

Bytes http_read_file(const Text& url, const TransferLimits& limits)
{
    // The session opens first: it also makes sure the transfer library is started.
    auto session = HttpSession::open(read_file_agent);
    if (!session)
        return {};
    ParsedUrl parsed(curl_url());
    if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
        return {};
    const Text scheme = url_part(parsed.get(), CURLUPART_SCHEME);
    if (scheme != "http" && scheme != "https")
        return {};
    const Text port = url_part(parsed.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
    const Text query = url_part(parsed.get(), CURLUPART_QUERY);
    // Query joined back onto the path, so "/a" and "b=1" become "/a?b=1"; any fragment is left out
    // of the request.
    Text path = url_part(parsed.get(), CURLUPART_PATH);
    if (!query.empty())
        path += "?" + query;

    int port_number = 0;
    // Empty text or a number beyond int makes from_chars fail, and nothing is fetched.
    if (std::from_chars(port.data(), port.data() + port.size(), port_number).ec != std::errc())
        return {};
    auto connection = session->connect(url_part(parsed.get(), CURLUPART_HOST), port_number, limits);
    if (!connection)
        return {};
    // Every request gets reload; the scheme adds secure for https, ignore_redirect_to_https for
    // http.
    const std::uint32_t flags =
        http_flag::reload | (scheme == "https" ? http_flag::secure : http_flag::ignore_redirect_to_https);
    auto request = connection->open_request("GET", path, "HTTP/1.0", flags);
    // Sent with empty headers and body; a failed send returns empty bytes.
    if (!request || !request->send({}, {}))
        return {};
    return request->take_body();
}

} // namespace platform
