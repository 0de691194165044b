#pragma once

#include "platform/text/text.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

// The HTTP layer: session, connection and request handles in the shape the request routine uses them.
// Only http and https are ever spoken, for the first request and for every redirect; every request has
// a time limit and a size limit, and stops when workers are asked to stop.
namespace platform {

// Which places of the program's name lookups a request may take. Hosts that anyone's data names (the
// pictures') share most of them; the program's own hosts (the data host, the hit counter) may also take
// the few kept for them, so lookups of picture hosts that never answer cannot stop the program's own.
enum class LookupRoom {
    shared,
    own_hosts,
};

// How long one request may take in all, from the start of its connection to its last byte, redirects
// included, how large a body it may bring, and where its name lookups may run. A request that passes the
// time or the size is abandoned.
struct TransferLimits
{
    std::chrono::milliseconds time_limit;
    std::size_t body_size_limit;
    LookupRoom lookup_room = LookupRoom::shared;
};

// While it lives, every connection and transfer of this thread is abandoned within about a second of
// `abandon` returning true. Scopes nest; the innermost one counts.
class TransferAbandonScope
{
public:
    explicit TransferAbandonScope(std::function<bool()> abandon);
    ~TransferAbandonScope();
    TransferAbandonScope(const TransferAbandonScope&) = delete;
    TransferAbandonScope& operator=(const TransferAbandonScope&) = delete;

private:
    std::function<bool()> abandon_;
    const std::function<bool()>* outer_;
};

// Request flags, passed when a request is opened.
namespace http_flag {
// Always fetch fresh. No cache is ever kept, so every request goes to the server.
inline constexpr std::uint32_t reload = 0x80000000;
// Keep the body as a file. The body is always kept whole in memory, so this asks for nothing more.
inline constexpr std::uint32_t need_file = 0x10;
// No cookie handling. Without it, cookies that responses set live within the one request, across its
// redirects, and are then forgotten.
inline constexpr std::uint32_t no_cookies = 0x80000;
// Redirects are not followed: the redirect response itself is the response.
inline constexpr std::uint32_t no_auto_redirect = 0x200000;
// Speak https, with certificate and host-name verification. Its redirects stay on https.
inline constexpr std::uint32_t secure = 0x800000;
// A plain http request may be redirected to https; without it, its redirects stay on http.
inline constexpr std::uint32_t ignore_redirect_to_https = 0x4000;
} // namespace http_flag

// Starts the transfer library; false when it cannot start. init_runtime calls it before any thread
// starts, and the first session starts it otherwise. Any thread; later calls do nothing.
bool start_http_library();

// Size of the buffer the request routine queries the raw response headers into.
inline constexpr std::size_t http_header_buffer_size = 5000;

class HttpConnection;
class HttpRequest;

// A session: the agent and the proxy that its connections' requests use. Holds no network resource.
// `proxy` is a list of entries separated by blanks or ";": "scheme=host:port" serves that scheme
// ("http" or "https"), a bare "host:port" serves both; empty means direct. Any thread, one user at a time.
class HttpSession
{
public:
    // Fails only when the transfer library cannot be started. A line break ends the agent.
    static std::optional<HttpSession> open(const Text& agent, const Text& proxy = {});

    // Connects to host and port for one request within `limits`: its time limit runs from here. Without
    // a proxy the host's name is looked up here, once for the request, and a direct connection is opened,
    // so a name that does not resolve, an unreachable host, a closed port, or a lookup or connection that
    // does not end within the time limit or before the thread's transfers are abandoned fails now; with
    // port 0 (the scheme's default port, known only when the request is opened) the connection to the
    // address found is made when the request is sent. Through a proxy, the proxy's name is looked up and
    // connected to when the request is sent; the host's name is the proxy's to look up. Fails at once for
    // an empty host, a host with bytes other than letters, digits, "-", "." and "_", or a port outside
    // 0..65535.
    std::optional<HttpConnection> connect(const Text& host, int port, const TransferLimits& limits) const;

private:
    HttpSession(Text agent, Text proxy);

    Text agent_;
    Text proxy_;
};

// A connection to one host and port. Owns the socket it opened until a request takes it over.
// Move-only; one user at a time.
class HttpConnection
{
public:
    HttpConnection(HttpConnection&&) noexcept;
    HttpConnection& operator=(HttpConnection&&) noexcept;
    ~HttpConnection();

    // Opens a request: verb "GET", "POST" or "HEAD"; a path beginning with "/" (query included);
    // version "HTTP/1.1" or "HTTP/1.0"; `flags` from http_flag. Fails for anything else, or when the
    // transfer library has no handle to give. The first request takes over the open socket.
    std::optional<HttpRequest> open_request(const Text& verb, const Text& path, const Text& version,
                                            std::uint32_t flags);

private:
    friend class HttpSession;
    HttpConnection(Text agent, Text proxy, Text host, int port, Text addresses, int socket,
                   std::chrono::steady_clock::time_point deadline, const TransferLimits& limits);

    Text agent_;
    Text proxy_;
    Text host_;
    int port_ = 0;
    // The addresses the host was found at, as curl takes them ("a,b"); empty through a proxy.
    Text addresses_;
    int socket_ = -1;
    std::chrono::steady_clock::time_point deadline_;
    std::size_t body_size_limit_ = 0;
    LookupRoom lookup_room_ = LookupRoom::shared;
};

// One request and its response. send() performs the whole exchange (redirects included) and keeps the
// body in memory; take_body() hands it out; query_raw_headers() gives the final response's header block.
// Redirects are followed unless http_flag::no_auto_redirect is given: at most 10, only to the schemes
// the flags allow, each new host looked up as connect() looks its host up and within the same time
// limit; a POST answered by 301, 302 or 303 goes on as a GET without its body. The caller's Cookie and
// Authorization lines go only to the scheme, host and port the request was opened for. Closing is
// destroying. Move-only; one user at a time.
class HttpRequest
{
public:
    HttpRequest(HttpRequest&&) noexcept;
    HttpRequest& operator=(HttpRequest&&) noexcept;
    ~HttpRequest();

    // `headers`: request header lines separated by CR LF (any line break ends a line; empty lines are
    // dropped). They are sent as given, after Host and the agent; the layer adds no Accept or Expect
    // line of its own. A GET sends no body; POST and HEAD send `body` with its length. A HEAD request
    // ends with the first final response, so its redirects are not followed. Returns true when a whole
    // response arrived. A body cut short by the server is kept as far as it came. A request that is
    // abandoned (past its time limit, a body larger than its size limit, a transfer that stalls, a stop
    // request or the thread's abandon check) keeps no body: a failed download brings nothing. So does a
    // redirect that cannot be followed (too many, to a scheme not allowed, to a host not found): its header
    // block is the final one, and the result is false.
    bool send(const Text& headers, const Bytes& body);

    // Hands over the body, without copying it; empty before send() and after the first call.
    Bytes take_body();

    // The raw header block of the final response: its status line and header lines, each ended by
    // CR LF, and the CR LF of the empty line that ends the block, as on the wire. When the block and an
    // end mark fit in buffer.size() bytes, `buffer` becomes the block and the result is true; otherwise
    // (no response, or too large a block) `buffer` is left as it is and the result is false.
    bool query_raw_headers(Text& buffer) const;

    // The exchange's state; opaque outside the layer.
    struct Transfer;

private:
    friend class HttpConnection;
    explicit HttpRequest(std::unique_ptr<Transfer> transfer);

    std::unique_ptr<Transfer> transfer_;
};

} // namespace platform
