#pragma once

#include "platform/http/http_client.h"
#include "platform/text/text.h"

#include <cstdint>
#include <optional>

namespace quvanto {

using platform::Bytes;
using platform::Text;

// The request's verb, by the numbers callers give it.
enum class HttpMethod {
    get = 0,
    post = 1,
    head = 2,
};

// The optional arguments of http_request. An unset field is one the caller did not give: it reads as
// empty, 0 or false. Only the given-ness of `cookies` matters by itself.
struct RequestOptions
{
    std::optional<HttpMethod> method{};     // a value outside the three means GET
    std::optional<Text> post_text{};        // body of a POST or HEAD when post_bytes is empty
    std::optional<Text> cookies{};          // in and out: given (even empty), the merged cookies come back here
    std::optional<Text> returned_cookies{}; // out: name=value entries the response set, joined by "; "
    std::optional<Text> headers{};          // in and out: extra header lines; afterwards all the lines sent
    std::optional<Text> returned_headers{}; // out: the response's raw header block
    std::optional<bool> no_redirect{};      // redirects are not followed
    std::optional<Bytes> post_bytes{};      // in and out: body of a POST or HEAD
    std::optional<Text> proxy{};            // "host:port"; empty means a direct connection
};

// One HTTP request within `limits` (see net/request_limits.h); returns the response body whatever its
// status, or empty bytes when the session, connection or request cannot be opened (the options are then
// left untouched) or the request is abandoned past its limits. Fields of `options` are written back as
// described above. Keeps nothing between calls; any thread.
Bytes http_request(const Text& url, RequestOptions& options, const platform::TransferLimits& limits);
Bytes http_request(const Text& url, const platform::TransferLimits& limits);

// The flags the request for `url` is opened with (platform::http_flag values).
std::uint32_t request_flags(const Text& url, const RequestOptions& options);

} // namespace quvanto
