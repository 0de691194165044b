#include "platform/http/http_client.h"

#include "platform/http/internal/name_lookup.h"
#include "platform/http/internal/request_time_cap.h"
#include "platform/http/internal/url_part.h"
#include "platform/system/internal/c_handle.h"
#include "platform/system/memory.h"
#include "platform/system/threads.h"

#include <curl/curl.h>

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <new>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

namespace {

// Like a desktop platform's defaults: no connection waits longer, and a transfer that receives nothing
// for this long is abandoned (each request's own time limit may end it sooner).
constexpr std::chrono::seconds connect_timeout{60};
constexpr std::chrono::seconds stalled_transfer_time{60};
constexpr int max_redirects = 10;
// A proxy's port when its entry names none, as the transfer library takes it.
constexpr int default_proxy_port = 1080;
// Large reads: fewer system calls and body writes for a file of many megabytes.
constexpr long receive_buffer_size = 512 * 1024;
// How often a transfer in progress looks whether it is to be abandoned or has stalled.
constexpr int check_interval_ms = 100;

using Clock = std::chrono::steady_clock;

thread_local const std::function<bool()>* thread_abandon_check = nullptr;

// A test's cap on every time limit, in ms (0 for none), and its divisor of every time the layer keeps.
std::atomic<long long> time_limit_cap_ms{0};
std::atomic<int> time_divisor{1};

// One of the layer's times (a time limit, the connect time-out, the stall time) as a test divides it.
Clock::duration scaled(Clock::duration time)
{
    return time / time_divisor.load();
}

Clock::duration capped(std::chrono::milliseconds time_limit)
{
    const Clock::duration limit = scaled(time_limit);
    const long long cap = time_limit_cap_ms.load();
    return cap > 0 ? std::min(limit, Clock::duration(std::chrono::milliseconds(cap))) : limit;
}

// True once this thread's transfers are to stop: the program is ending or the thread's scope says so.
bool transfers_abandoned()
{
    return worker_stop_requested() || (thread_abandon_check && (*thread_abandon_check)());
}

bool valid_host(const Text& host)
{
    return !host.empty() && std::all_of(host.begin(), host.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
               c == '_';
    });
}

// The proxy entry that serves `scheme`: "scheme=server" first, else a bare "server"; empty for none.
Text proxy_for(const Text& proxy_list, std::string_view scheme)
{
    Text any;
    std::size_t start = 0;
    while (start < proxy_list.size()) {
        std::size_t end = proxy_list.find_first_of(" ;", start);
        if (end == Text::npos)
            end = proxy_list.size();
        std::string_view entry(proxy_list.data() + start, end - start);
        start = end + 1;
        if (entry.empty())
            continue;
        std::size_t equals = entry.find('=');
        if (equals == std::string_view::npos) {
            if (any.empty())
                any = Text(entry);
        } else if (entry.substr(0, equals) == scheme) {
            return Text(entry.substr(equals + 1));
        }
    }
    return any;
}

void close_socket(int& socket)
{
    if (socket >= 0)
        ::close(socket);
    socket = -1;
}

// A TCP connection to one of `addresses` at `port`, tried in order; -1 when none comes up before
// `deadline` or this thread's transfers are abandoned. `connected` becomes the address it reached.
int connect_socket(const std::vector<Text>& addresses, int port, Clock::time_point deadline, Text& connected)
{
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
    const Text service = std::to_string(port);
    for (const Text& numeric : addresses) {
        addrinfo* found = nullptr;
        if (getaddrinfo(numeric.c_str(), service.c_str(), &hints, &found) != 0)
            continue;
        const detail::CHandle<addrinfo, freeaddrinfo> address(found);
        int fd =
            ::socket(address->ai_family, address->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, address->ai_protocol);
        if (fd < 0)
            continue;
        bool reached = ::connect(fd, address->ai_addr, address->ai_addrlen) == 0;
        if (!reached && errno == EINPROGRESS) {
            pollfd waiting{fd, POLLOUT, 0};
            while (!transfers_abandoned() && Clock::now() < deadline) {
                int ready = ::poll(&waiting, 1, 100);
                if (ready < 0 && errno != EINTR)
                    break;
                if (ready > 0) {
                    int error = 0;
                    socklen_t length = sizeof error;
                    reached = getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
                    break;
                }
            }
        }
        if (reached) {
            connected = numeric;
            return fd;
        }
        close_socket(fd);
        if (transfers_abandoned() || Clock::now() >= deadline)
            break;
    }
    return -1;
}

// Numeric addresses as curl takes them in a resolve entry: "a,b", an IPv6 one in brackets.
Text resolve_addresses(const std::vector<Text>& addresses)
{
    Text joined;
    for (const Text& address : addresses) {
        if (!joined.empty())
            joined += ',';
        joined += address.find(':') == Text::npos ? address : "[" + address + "]";
    }
    return joined;
}

// Bytes that may not stand raw in a request line are sent percent-encoded; "%" itself is left alone,
// so an address that is already encoded stays as it is.
Text encode_path(const Text& path)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    static constexpr std::string_view unsafe = "\"<>\\^`{|}";
    Text encoded;
    for (unsigned char c : path) {
        if (c <= 0x20 || c >= 0x7F || unsafe.find(static_cast<char>(c)) != std::string_view::npos) {
            encoded += '%';
            encoded += digits[c >> 4];
            encoded += digits[c & 0xF];
        } else {
            encoded += static_cast<char>(c);
        }
    }
    return encoded;
}

using EasyHandle = detail::CHandle<CURL, curl_easy_cleanup>;
using MultiHandle = detail::CHandle<CURLM, curl_multi_cleanup>;
using StringList = detail::CHandle<curl_slist, curl_slist_free_all>;

} // namespace

bool start_http_library()
{
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] { ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
    return ready;
}

struct HttpRequest::Transfer
{
    EasyHandle handle;
    // The caller's header lines; to another host than the first exchange's, without its credentials.
    StringList header_lines;
    StringList header_lines_elsewhere;
    StringList resolve_entry;
    Text agent;
    // The session's proxy entries.
    Text proxies;
    Text verb;
    Text version;
    std::uint32_t flags = 0;
    Clock::time_point deadline;
    std::size_t body_size_limit = 0;
    LookupRoom lookup_room = LookupRoom::shared;

    // Where the exchange in progress goes, and the first exchange's "scheme://host:port".
    Text url;
    Text host;
    int port = 0;
    bool secure = false;
    Text first_origin;
    // The addresses of every host this request looked up, as curl takes them: each name once a request.
    std::vector<std::pair<Text, Text>> found_addresses;

    // The connection's open socket until curl asks for one; curl closes it from then on.
    int connected_socket = -1;
    int handed_over_socket = -1;

    Bytes body;
    Text header_block;
    bool header_block_complete = false;
    bool head_response_complete = false;
    // The Content-Length of the response whose header lines are arriving; -1 without one.
    long long announced_length = -1;
    // Its first Location line's value, and its status when it is a redirect to follow (0 otherwise): the
    // exchange ends there, without the redirect's body.
    Text location;
    long redirect_status = 0;

    ~Transfer() { close_socket(connected_socket); }
};

namespace {

using Transfer = HttpRequest::Transfer;

// What a write or header callback returns to make curl end the transfer with a write error.
constexpr std::size_t abort_transfer = 0;

// Room for `more` bytes after the body: twice its room, as a vector grows, but never past the size limit,
// so that a body without an announced length never holds room for more than it may bring.
void make_room(Transfer& transfer, std::size_t more)
{
    Bytes& body = transfer.body;
    if (more <= body.capacity() - body.size())
        return;
    body.reserve(std::min(std::max(2 * body.capacity(), body.size() + more), transfer.body_size_limit));
}

// A body that ended short of its room (a host announced more than it sent, or the last doubling went past
// the end) is copied into a buffer of its size and the room given back: a caller may keep a body as long
// as the program runs, and reserved room counts against the address space even where nothing touched it.
// Where the copy cannot be had, the body keeps its room.
void fit_to_size(Bytes& body)
{
    if (body.capacity() > body.size())
        body.shrink_to_fit();
}

// Every byte of a body enters here, so this is where a transfer ends: when this thread's transfers are
// abandoned (asked at each write, so an abandoned download takes at most one write more, however much
// curl reads between two looks of the multi loop), past its size limit, or when its buffer cannot grow.
// No exception may cross curl's C frames.
std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) noexcept
{
    auto& transfer = *static_cast<Transfer*>(user);
    const std::size_t length = size * count;
    try {
        if (transfers_abandoned() || length > transfer.body_size_limit - transfer.body.size())
            return abort_transfer;
        make_room(transfer, length);
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(data);
        transfer.body.insert(transfer.body.end(), bytes, bytes + length);
        return length;
    } catch (...) {
        return abort_transfer;
    }
}

// The value of a header line named `name` ("name:" in lower case; the line's letter case does not count),
// without the blanks that lead it; nullopt for a line of another name.
std::optional<std::string_view> value_of(std::string_view line, std::string_view name)
{
    if (line.size() < name.size() || !std::equal(name.begin(), name.end(), line.begin(), [](char a, char b) {
            return a == (b >= 'A' && b <= 'Z' ? static_cast<char>(b - 'A' + 'a') : b);
        }))
        return std::nullopt;
    line.remove_prefix(name.size());
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
        line.remove_prefix(1);
    return line;
}

// The value of a Content-Length line, -1 for any other line or a value that is not a length.
long long content_length(std::string_view line)
{
    const std::optional<std::string_view> value = value_of(line, "content-length:");
    if (!value)
        return -1;
    long long length = -1;
    const auto [end, error] = std::from_chars(value->data(), value->data() + value->size(), length);
    return error == std::errc() && end == value->data() + value->size() ? length : -1;
}

bool follows_redirects(const Transfer& transfer)
{
    return !(transfer.flags & http_flag::no_auto_redirect);
}

// Room for the whole announced body before its first byte: it is copied once, never moved. When that
// much cannot be had (a host may announce far more than it sends), the body grows as it arrives instead.
void reserve_announced_body(Transfer& transfer)
{
    try {
        transfer.body.reserve(static_cast<std::size_t>(transfer.announced_length));
        advise_huge_pages(transfer.body);
    } catch (const std::bad_alloc&) {
    }
}

// Takes one header line as curl hands it over; returns what curl is to be told was taken.
std::size_t header_line(Transfer& transfer, std::string_view line)
{
    const std::size_t taken = line.size();
    // Each response of the exchange (interim ones, redirects) starts a new block: the last one stays.
    if (line.starts_with("HTTP/")) {
        transfer.header_block.clear();
        transfer.header_block_complete = false;
        transfer.announced_length = -1;
        transfer.location.clear();
    } else if (transfer.header_block_complete) {
        return taken; // trailers after a chunked body are not part of the block
    }
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    transfer.header_block.append(line);
    transfer.header_block += "\r\n";
    if (!line.empty()) {
        if (const long long length = content_length(line); length >= 0)
            transfer.announced_length = length;
        else if (const auto location = value_of(line, "location:"); location && transfer.location.empty())
            transfer.location = Text(*location);
        return taken;
    }

    transfer.header_block_complete = true;
    long status = 0;
    curl_easy_getinfo(transfer.handle.get(), CURLINFO_RESPONSE_CODE, &status);
    if (transfer.verb == "HEAD") {
        // A HEAD response has no body even when it announces one: stop here instead of waiting for it.
        if (status >= 200) {
            transfer.head_response_complete = true;
            return abort_transfer;
        }
    }
    // The request follows it with an exchange of its own (send): this one's body is of no use.
    if (status >= 300 && status < 400 && status != 304 && !transfer.location.empty() && follows_redirects(transfer)) {
        transfer.redirect_status = status;
        return abort_transfer;
    }
    // A length past the size limit fails the transfer without a byte of it.
    if (transfer.announced_length > 0 &&
        static_cast<unsigned long long>(transfer.announced_length) <= transfer.body_size_limit)
        reserve_announced_body(transfer);
    return taken;
}

// No exception may cross curl's C frames: a header block that cannot be kept fails the transfer.
std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) noexcept
{
    try {
        return header_line(*static_cast<Transfer*>(user), std::string_view(data, size * count));
    } catch (...) {
        return abort_transfer;
    }
}

curl_socket_t on_open_socket(void* user, curlsocktype purpose, curl_sockaddr* address) noexcept
{
    auto& transfer = *static_cast<Transfer*>(user);
    if (purpose == CURLSOCKTYPE_IPCXN && transfer.connected_socket >= 0) {
        transfer.handed_over_socket = std::exchange(transfer.connected_socket, -1);
        return transfer.handed_over_socket;
    }
    int fd = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
    return fd < 0 ? CURL_SOCKET_BAD : fd;
}

int on_socket_options(void* user, curl_socket_t fd, curlsocktype) noexcept
{
    auto& transfer = *static_cast<Transfer*>(user);
    if (fd != transfer.handed_over_socket)
        return CURL_SOCKOPT_OK;
    // Forget the number: a later socket of this transfer may get it again.
    transfer.handed_over_socket = -1;
    return CURL_SOCKOPT_ALREADY_CONNECTED;
}

void append_line(StringList& list, const Text& line)
{
    curl_slist* longer = curl_slist_append(list.get(), line.c_str());
    if (longer) {
        (void)list.release();
        list.reset(longer);
    }
}

// curl reads "Name:" with nothing after it as "do not send Name"; a caller's line with an empty value is
// meant to be sent, which curl does for the form "Name;".
Text as_sent_line(const Text& line)
{
    const std::size_t colon = line.find(':');
    if (colon == Text::npos || line.find_first_not_of(" \t", colon + 1) != Text::npos)
        return line;
    return line.substr(0, colon) + ";";
}

// Header lines for curl, followed by blank lines that keep curl from adding its own Accept, Expect and
// Content-Type lines (a line of the caller with the same name still wins). To another host than the one
// the request was made for, a redirect takes no credentials of the caller's along.
StringList header_list(const Text& headers, bool to_first_host)
{
    StringList list;
    std::size_t start = 0;
    while (start < headers.size()) {
        std::size_t end = headers.find_first_of("\r\n", start);
        if (end == Text::npos)
            end = headers.size();
        const std::string_view line(headers.data() + start, end - start);
        const bool credentials = value_of(line, "cookie:") || value_of(line, "authorization:");
        if (end > start && (to_first_host || !credentials))
            append_line(list, as_sent_line(Text(line)));
        start = end + 1;
    }
    for (const char* blank : {"Accept:", "Expect:", "Content-Type:"})
        append_line(list, blank);
    return list;
}

// Whether a request of `flags` may be redirected to a URL of `scheme`.
bool redirect_allowed(std::uint32_t flags, std::string_view scheme)
{
    if (flags & http_flag::secure)
        return scheme == "https";
    return scheme == "http" || (scheme == "https" && (flags & http_flag::ignore_redirect_to_https));
}

// Bytes received so far, header lines and body, over every response of the exchange.
curl_off_t bytes_received(CURL* curl)
{
    curl_off_t body = 0;
    long headers = 0;
    curl_easy_getinfo(curl, CURLINFO_SIZE_DOWNLOAD_T, &body);
    curl_easy_getinfo(curl, CURLINFO_HEADER_SIZE, &headers);
    return body + headers;
}

// An easy handle attached to a multi handle for one exchange; detached when it goes.
class Attachment
{
public:
    Attachment(CURLM* multi, CURL* easy) : multi_(multi), easy_(easy) {}
    ~Attachment() { curl_multi_remove_handle(multi_, easy_); }
    Attachment(const Attachment&) = delete;
    Attachment& operator=(const Attachment&) = delete;

private:
    CURLM* multi_;
    CURL* easy_;
};

// Runs one exchange on a multi handle of its own, so that it is looked at every check interval in every
// phase: it is abandoned when this thread's transfers are, and when it has received nothing for the stall
// time.
CURLcode perform(CURL* curl)
{
    const MultiHandle multi(curl_multi_init());
    if (!multi || curl_multi_add_handle(multi.get(), curl) != CURLM_OK)
        return CURLE_OUT_OF_MEMORY;
    const Attachment attachment(multi.get(), curl);
    const Clock::duration stall_time = scaled(stalled_transfer_time);
    curl_off_t received_before = -1;
    Clock::time_point last_received = Clock::now();
    for (;;) {
        int running = 0;
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK)
            return CURLE_FAILED_INIT;
        if (running == 0)
            break;
        if (transfers_abandoned())
            return CURLE_ABORTED_BY_CALLBACK;
        const curl_off_t received = bytes_received(curl);
        const Clock::time_point now = Clock::now();
        if (received != received_before) {
            received_before = received;
            last_received = now;
        } else if (now - last_received >= stall_time) {
            return CURLE_OPERATION_TIMEDOUT;
        }
        if (curl_multi_poll(multi.get(), nullptr, 0, check_interval_ms, nullptr) != CURLM_OK)
            return CURLE_FAILED_INIT;
    }
    int left = 0;
    const CURLMsg* message = curl_multi_info_read(multi.get(), &left);
    return message && message->msg == CURLMSG_DONE ? message->data.result : CURLE_FAILED_INIT;
}

// Every host an exchange connects to is handed to curl with its addresses, found by the program's own
// lookup. A name that reached curl without them would be looked up on a thread of curl's own that no
// limit counts: refused here, before any lookup starts, its connection fails instead.
int refuse_name_lookup(void*, void*, void*) noexcept
{
    return 1;
}

// The host and port of a proxy entry ("host:port", "scheme://host:port"); nullopt without a host.
std::optional<std::pair<Text, int>> proxy_server(const Text& proxy)
{
    const detail::ParsedUrl parsed(curl_url());
    if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, proxy.c_str(),
                                CURLU_GUESS_SCHEME | CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
        return std::nullopt;
    const Text host = detail::url_part(parsed.get(), CURLUPART_HOST);
    const Text port = detail::url_part(parsed.get(), CURLUPART_PORT);
    int number = default_proxy_port;
    if (host.empty() ||
        (!port.empty() && std::from_chars(port.data(), port.data() + port.size(), number).ec != std::errc()))
        return std::nullopt;
    return std::pair(host, number);
}

Text origin(const Transfer& transfer)
{
    return Text(transfer.secure ? "https://" : "http://") + transfer.host + ":" + std::to_string(transfer.port);
}

// Points the transfer's next exchange at a host and port; `target` is the path with its query.
void point_at(Transfer& transfer, bool secure, const Text& host, int port, const Text& target)
{
    transfer.secure = secure;
    transfer.host = host;
    transfer.port = port;
    transfer.url = origin(transfer) + encode_path(target);
}

// Points the transfer at where its last response redirects it, the method changed as a browser does; false
// when that is no URL, its scheme is not one the request may be redirected to, or the redirects are used up.
bool follow_redirect(Transfer& transfer, long status, int redirects_followed)
{
    if (redirects_followed >= max_redirects)
        return false;
    const detail::ParsedUrl parsed(curl_url());
    if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, transfer.url.c_str(), 0) != CURLUE_OK ||
        curl_url_set(parsed.get(), CURLUPART_URL, transfer.location.c_str(), CURLU_URLENCODE | CURLU_ALLOW_SPACE) !=
            CURLUE_OK)
        return false;
    const Text scheme = detail::url_part(parsed.get(), CURLUPART_SCHEME);
    const Text port = detail::url_part(parsed.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
    const Text query = detail::url_part(parsed.get(), CURLUPART_QUERY);
    Text target = detail::url_part(parsed.get(), CURLUPART_PATH);
    if (!query.empty())
        target += "?" + query;
    int port_number = 0;
    if (!redirect_allowed(transfer.flags, scheme) ||
        std::from_chars(port.data(), port.data() + port.size(), port_number).ec != std::errc())
        return false;
    point_at(transfer, scheme == "https", detail::url_part(parsed.get(), CURLUPART_HOST), port_number, target);
    // A form is not posted again where the answer says to fetch the page.
    if (transfer.verb == "POST" && (status == 301 || status == 302 || status == 303)) {
        transfer.verb = "GET";
        curl_easy_setopt(transfer.handle.get(), CURLOPT_HTTPGET, 1L);
    }
    return true;
}

// The addresses of `host` as curl takes them; empty when it cannot be found. A request looks each name up
// once, through the program's bounded lookup, within its own time limit and abandon check.
Text addresses_for(Transfer& transfer, const Text& host)
{
    for (const auto& [name, addresses] : transfer.found_addresses)
        if (name == host)
            return addresses;
    const Clock::time_point found_by = std::min(transfer.deadline, Clock::now() + scaled(connect_timeout));
    const std::vector<Text> found = detail::look_up_host(host, transfer.lookup_room, found_by, transfers_abandoned);
    if (found.empty())
        return {};
    transfer.found_addresses.emplace_back(host, resolve_addresses(found));
    return transfer.found_addresses.back().second;
}

// Sets up the next exchange: its URL, header lines, proxy and time left, and the addresses of the host
// it connects to (the proxy, where its scheme has one) as curl's resolve entry. False when that host is
// no host name or cannot be found.
bool prepare_exchange(Transfer& transfer)
{
    CURL* curl = transfer.handle.get();
    const Text proxy = proxy_for(transfer.proxies, transfer.secure ? "https" : "http");
    std::pair<Text, int> server{transfer.host, transfer.port};
    if (!proxy.empty()) {
        std::optional<std::pair<Text, int>> proxy_host = proxy_server(proxy);
        if (!proxy_host)
            return false;
        server = std::move(*proxy_host);
    }
    if (!valid_host(server.first))
        return false;
    const Text addresses = addresses_for(transfer, server.first);
    if (addresses.empty())
        return false;
    StringList entry;
    append_line(entry, server.first + ":" + std::to_string(server.second) + ":" + addresses);
    curl_easy_setopt(curl, CURLOPT_RESOLVE, entry.get());
    transfer.resolve_entry = std::move(entry);

    curl_easy_setopt(curl, CURLOPT_URL, transfer.url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER,
                     origin(transfer) == transfer.first_origin ? transfer.header_lines.get()
                                                               : transfer.header_lines_elsewhere.get());
    if (proxy.empty()) {
        curl_easy_setopt(curl, CURLOPT_PROXY, "");
        curl_easy_setopt(curl, CURLOPT_NOPROXY, "*"); // a proxy of the environment never diverts a request
    } else {
        curl_easy_setopt(curl, CURLOPT_PROXY, proxy.c_str());
        curl_easy_setopt(curl, CURLOPT_NOPROXY, "");
        curl_easy_setopt(curl, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    }
    const auto time_left =
        std::chrono::duration_cast<std::chrono::milliseconds>(transfer.deadline - Clock::now()).count();
    // Already past the time limit: the smallest limit curl takes (0 would mean none).
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max<long long>(time_left, 1)));
    return true;
}

} // namespace

void detail::divide_request_times(int divisor)
{
    time_divisor.store(std::max(divisor, 1));
}

void detail::cap_request_time_limits(std::optional<std::chrono::milliseconds> cap)
{
    time_limit_cap_ms.store(cap ? std::max<long long>(cap->count(), 1) : 0);
}

TransferAbandonScope::TransferAbandonScope(std::function<bool()> abandon)
    : abandon_(std::move(abandon)), outer_(std::exchange(thread_abandon_check, &abandon_))
{
}

TransferAbandonScope::~TransferAbandonScope()
{
    thread_abandon_check = outer_;
}

std::optional<HttpSession> HttpSession::open(const Text& agent, const Text& proxy)
{
    if (!start_http_library())
        return std::nullopt;
    return HttpSession(agent.substr(0, agent.find_first_of("\r\n")), proxy);
}

HttpSession::HttpSession(Text agent, Text proxy) : agent_(std::move(agent)), proxy_(std::move(proxy)) {}

// The way of a request, and where to change what. Every host name it connects to is looked up by
// look_up_host (name_lookup.cpp: a thread per name, the program-wide places for them by LookupRoom, the
// tests' stand-in), within the request's time limit and abandon check, and curl is given the address
// found as its resolve entry "host:port:addresses" (CURLOPT_RESOLVE). curl never looks a name up itself:
// refuse_name_lookup fails any connection to a name it was not given.
// - connect() (below) checks the host and, without a proxy, looks its name up and opens the TCP connection
//   itself (connect_socket).
// - open_request() takes the open socket over and keeps the address found for the request.
// - send() sets the easy handle up and runs one exchange after another, following redirects itself
//   (follow_redirect: the allowed schemes, at most max_redirects, POST turned to GET); prepare_exchange
//   aims each at its host, or at the proxy for its scheme, looking a name up once a request
//   (addresses_for). on_open_socket hands curl the open socket of connect() instead of a new one, and
//   on_socket_options tells curl that it is connected already.
// - perform() runs an exchange on a multi handle, looking at each check interval for an abandon, the stop
//   flag or a stall; on_header sizes the body from its Content-Length and ends a redirect's exchange at
//   its header block, and on_body takes every byte of a body, keeping the abandon check, the size limit
//   and a failed allocation there.
std::optional<HttpConnection> HttpSession::connect(const Text& host, int port, const TransferLimits& limits) const
{
    if (!valid_host(host) || port < 0 || port > 65535)
        return std::nullopt;
    const Clock::time_point start = Clock::now();
    const Clock::time_point deadline = start + capped(limits.time_limit);
    Text addresses;
    int socket = -1;
    if (proxy_for(proxy_, "http").empty() && proxy_for(proxy_, "https").empty()) {
        const Clock::time_point connected_by = std::min(deadline, start + scaled(connect_timeout));
        const std::vector<Text> found =
            detail::look_up_host(host, limits.lookup_room, connected_by, transfers_abandoned);
        if (found.empty())
            return std::nullopt;
        if (port == 0) {
            addresses = resolve_addresses(found);
        } else {
            Text reached;
            socket = connect_socket(found, port, connected_by, reached);
            if (socket < 0)
                return std::nullopt;
            addresses = resolve_addresses({reached});
        }
    }
    return HttpConnection(agent_, proxy_, host, port, std::move(addresses), socket, deadline, limits);
}

HttpConnection::HttpConnection(Text agent, Text proxy, Text host, int port, Text addresses, int socket,
                               Clock::time_point deadline, const TransferLimits& limits)
    : agent_(std::move(agent)), proxy_(std::move(proxy)), host_(std::move(host)), port_(port),
      addresses_(std::move(addresses)), socket_(socket), deadline_(deadline), body_size_limit_(limits.body_size_limit),
      lookup_room_(limits.lookup_room)
{
}

HttpConnection::HttpConnection(HttpConnection&& other) noexcept
    : agent_(std::move(other.agent_)), proxy_(std::move(other.proxy_)), host_(std::move(other.host_)),
      port_(other.port_), addresses_(std::move(other.addresses_)), socket_(std::exchange(other.socket_, -1)),
      deadline_(other.deadline_), body_size_limit_(other.body_size_limit_), lookup_room_(other.lookup_room_)
{
}

HttpConnection& HttpConnection::operator=(HttpConnection&& other) noexcept
{
    if (this != &other) {
        close_socket(socket_);
        agent_ = std::move(other.agent_);
        proxy_ = std::move(other.proxy_);
        host_ = std::move(other.host_);
        port_ = other.port_;
        addresses_ = std::move(other.addresses_);
        socket_ = std::exchange(other.socket_, -1);
        deadline_ = other.deadline_;
        body_size_limit_ = other.body_size_limit_;
        lookup_room_ = other.lookup_room_;
    }
    return *this;
}

HttpConnection::~HttpConnection()
{
    close_socket(socket_);
}

std::optional<HttpRequest> HttpConnection::open_request(const Text& verb, const Text& path, const Text& version,
                                                        std::uint32_t flags)
{
    if ((verb != "GET" && verb != "POST" && verb != "HEAD") || !path.starts_with("/") ||
        (version != "HTTP/1.1" && version != "HTTP/1.0"))
        return std::nullopt;
    auto transfer = std::make_unique<HttpRequest::Transfer>();
    transfer->handle.reset(curl_easy_init());
    if (!transfer->handle)
        return std::nullopt;
    const bool secure = (flags & http_flag::secure) != 0;
    point_at(*transfer, secure, host_, port_ != 0 ? port_ : (secure ? 443 : 80), path);
    transfer->first_origin = origin(*transfer);
    if (!addresses_.empty())
        transfer->found_addresses.emplace_back(host_, addresses_);
    transfer->agent = agent_;
    transfer->proxies = proxy_;
    transfer->verb = verb;
    transfer->version = version;
    transfer->flags = flags;
    transfer->deadline = deadline_;
    transfer->body_size_limit = body_size_limit_;
    transfer->lookup_room = lookup_room_;
    transfer->connected_socket = std::exchange(socket_, -1);
    return HttpRequest(std::move(transfer));
}

HttpRequest::HttpRequest(std::unique_ptr<Transfer> transfer) : transfer_(std::move(transfer)) {}
HttpRequest::HttpRequest(HttpRequest&&) noexcept = default;
HttpRequest& HttpRequest::operator=(HttpRequest&&) noexcept = default;
HttpRequest::~HttpRequest() = default;

bool HttpRequest::send(const Text& headers, const Bytes& body)
{
    Transfer& transfer = *transfer_;
    CURL* curl = transfer.handle.get();
    transfer.header_lines = header_list(headers, true);
    transfer.header_lines_elsewhere = header_list(headers, false);

    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION,
                     transfer.version == "HTTP/1.0" ? CURL_HTTP_VERSION_1_0 : CURL_HTTP_VERSION_1_1);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, transfer.agent.c_str());
    if (!(transfer.flags & http_flag::no_cookies))
        curl_easy_setopt(curl, CURLOPT_COOKIEFILE, ""); // kept in the handle for this request's exchanges only
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(
        curl, CURLOPT_CONNECTTIMEOUT_MS,
        static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(scaled(connect_timeout)).count()));
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(transfer.body_size_limit));
    curl_easy_setopt(curl, CURLOPT_RESOLVER_START_FUNCTION, refuse_name_lookup);
    curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, receive_buffer_size);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, on_header);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_OPENSOCKETFUNCTION, on_open_socket);
    curl_easy_setopt(curl, CURLOPT_OPENSOCKETDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_SOCKOPTFUNCTION, on_socket_options);
    curl_easy_setopt(curl, CURLOPT_SOCKOPTDATA, &transfer);

    if (transfer.verb == "GET") {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    } else {
        static const char no_bytes = 0;
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl_easy_setopt(curl, CURLOPT_COPYPOSTFIELDS,
                         body.empty() ? &no_bytes : reinterpret_cast<const char*>(body.data()));
        if (transfer.verb == "HEAD")
            curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "HEAD");
    }

    // The last exchange's response is the answer; a redirect that cannot be followed fails the request.
    CURLcode result = CURLE_OK;
    for (int redirects_followed = 0;; ++redirects_followed) {
        if (!prepare_exchange(transfer))
            return false;
        result = perform(curl);
        const long redirect_status = std::exchange(transfer.redirect_status, 0);
        if (redirect_status == 0)
            break;
        if (!follow_redirect(transfer, redirect_status, redirects_followed))
            return false;
    }
    if (result == CURLE_OK || transfer.head_response_complete) {
        fit_to_size(transfer.body);
        return true;
    }
    // A write error is a callback's refusal: an abandon seen at a write, the body past its size limit or
    // memory that could not be had.
    const bool abandoned = result == CURLE_OPERATION_TIMEDOUT || result == CURLE_ABORTED_BY_CALLBACK ||
                           result == CURLE_FILESIZE_EXCEEDED || result == CURLE_WRITE_ERROR;
    if (abandoned)
        Bytes().swap(transfer.body);
    else
        fit_to_size(transfer.body);
    return false;
}

Bytes HttpRequest::take_body()
{
    return std::exchange(transfer_->body, Bytes());
}

bool HttpRequest::query_raw_headers(Text& buffer) const
{
    const Transfer& transfer = *transfer_;
    if (!transfer.header_block_complete)
        return false;
    // The block is handed over as a zero-ended text: a zero byte inside it ends it.
    Text block = transfer.header_block.substr(0, transfer.header_block.find('\0'));
    if (block.size() + 1 > buffer.size())
        return false;
    buffer = std::move(block);
    return true;
}

} // namespace platform
