#include "net/http_request.h"

#include "net/request_limits.h"
#include "platform/http/http_client.h"
#include "tests/support/divided_request_times.h"
#include "tests/support/loopback_server.h"
#include "tests/support/paced_http_server.h"
#include "tests/support/raw_http_server.h"
#include "tests/support/stand_in_resolver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <tuple>
#include <vector>

namespace quvanto {
namespace {

using testing::LoopbackServer;
using Response = LoopbackServer::Response;
using testing::DividedRequestTimes;
using testing::PacedHttpServer;
using testing::RawHttpServer;
using testing::StandInResolver;
using namespace std::chrono_literals;
namespace flag = platform::http_flag;

// request_start puts this agent into every expected request.
constexpr char default_agent[] = "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)";
// A response with no body, for tests that only look at what was sent.
constexpr char empty_ok[] = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n";
// These are the limits for every test before the RequestLimits group: a ten-second value and 1 <<
// 20 = 1048576 bytes. No response in those tests comes near that size.
constexpr platform::TransferLimits limits{std::chrono::seconds(10), 1 << 20};

// These two helpers copy byte for byte between Text and Bytes, so bodies can be compared as text
// and post bodies as bytes.
Text as_text(const Bytes& bytes)
{
    return Text(bytes.begin(), bytes.end());
}

Bytes as_bytes(const Text& text)
{
    return Bytes(text.begin(), text.end());
}

// The only request the server saw.
Text only_request(const RawHttpServer& server)
{
    const auto requests = server.requests();
    // EXPECT lets the test go on after a wrong count, and the empty fallback keeps front() off an
    // empty vector.
    EXPECT_EQ(requests.size(), 1u);
    return requests.empty() ? Text{} : requests.front();
}

// The request line, Host and agent that precede the header text on the wire.
Text request_start(const Text& verb, const Text& path, int port)
{
    return verb + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
           "\r\nUser-Agent: " + default_agent + "\r\n";
}

Text default_header_text(const Text& url)
{
    // These are the lines the routine adds. The Referer is the request's own URL, and the text has
    // no trailing CRLF. Tests therefore compare it bare against options.headers and append
    // "\r\n\r\n" for the wire.
    return "Accept: */*\r\nReferer: " + url +
           "\r\nAccept-Language: zh-cn\r\nContent-Type: application/x-www-form-urlencoded";
}

auto all_fields(const RequestOptions& options)
{
    // std::tie makes a tuple of references, so one == compares all nine fields at once.
    return std::tie(options.method, options.post_text, options.cookies, options.returned_cookies, options.headers,
                    options.returned_headers, options.no_redirect, options.post_bytes, options.proxy);
}

TEST(HttpRequest, UrlOnlyGetSendsTheDefaultAgentAndHeaderLinesInOrder)
{
    RawHttpServer server("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello");
    const Text url = server.url("/data/shuju.ini?x=1");
    RequestOptions options;

    EXPECT_EQ(as_text(http_request(url, options, limits)), "hello");

    // The whole request must match byte for byte, so any change in the order of Host, User-Agent
    // or the default lines fails here.
    EXPECT_EQ(only_request(server),
              request_start("GET", "/data/shuju.ini?x=1", server.port()) + default_header_text(url) + "\r\n\r\n");
    // The default header text is written back into options.headers even when the caller gave no
    // headers.
    EXPECT_EQ(options.headers, default_header_text(url));
    // returned_headers holds the status line and headers up to the blank line, without the body.
    EXPECT_EQ(options.returned_headers, "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n");
    EXPECT_EQ(options.returned_cookies, "");
    // A GET leaves post_bytes and cookies unset, not merely empty.
    EXPECT_FALSE(options.post_bytes);
    EXPECT_FALSE(options.cookies);
}

TEST(HttpRequest, UrlOnlyOverloadReturnsTheBody)
{
    LoopbackServer server;
    server.serve("/a.dat", "payload");
    EXPECT_EQ(as_text(http_request(server.url("/a.dat"), limits)), "payload");
    EXPECT_EQ(server.hits("/a.dat"), 1);
}

TEST(HttpRequest, FlagsFollowSchemeCookiesAndRedirectChoice)
{
    // Every request carries these two flags, and each case adds to them.
    const std::uint32_t base = flag::reload | flag::need_file;
    struct Case
    {
        const char* label;
        Text url;
        RequestOptions options;
        std::uint32_t expected;
    } cases[] = {
        {"http", "http://a.b/p", {}, base | flag::ignore_redirect_to_https},
        {"https", "https://a.b/p", {}, base | flag::secure},
        {"upper-case https", "HTTPS://A.B/P", {}, base | flag::secure},
        {"blank before https", " https://a.b/p", {}, base | flag::ignore_redirect_to_https},
        {"cookies given empty",
         "http://a.b/",
         {.cookies = ""},
         base | flag::no_cookies | flag::ignore_redirect_to_https},
        {"no_redirect", "https://a.b/", {.no_redirect = true}, base | flag::no_auto_redirect | flag::secure},
        {"no_redirect false", "http://a.b/", {.no_redirect = false}, base | flag::ignore_redirect_to_https},
    };
    // The scheme is tested on the URL as given. Upper-case HTTPS counts as secure, but a leading
    // blank makes the URL count as plain http. An empty cookie string, as opposed to no cookies at
    // all, adds no_cookies.
    for (const Case& c : cases)
        EXPECT_EQ(request_flags(c.url, c.options), c.expected) << c.label;
}

TEST(HttpRequest, MethodChoosesVerbAndBody)
{
    struct Case
    {
        int method; // as callers number it: values outside the three verbs mean GET
        Text verb;
        bool sends_body;
    } cases[] = {{0, "GET", false}, {5, "GET", false}, {-1, "GET", false}, {1, "POST", true}, {2, "HEAD", true}};
    for (const Case& c : cases) {
        RawHttpServer server(empty_ok);
        const Text url = server.url("/form");
        // The static_cast lets out-of-range numbers such as 5 and -1 reach the routine as
        // HttpMethod values.
        RequestOptions options{.method = static_cast<HttpMethod>(c.method), .post_text = "abc"};
        http_request(url, options, limits);

        const Text request = only_request(server);
        const Text label = "method " + std::to_string(c.method);
        // The " /form " part is 7 characters, so for POST this compares the first 4 + 7 = 11
        // characters, "POST /form ".
        EXPECT_EQ(request.substr(0, c.verb.size() + 7), c.verb + " /form ") << label;
        // HEAD, like POST, sends the post text as a body with its Content-Length. Only GET drops
        // it.
        if (c.sends_body) {
            EXPECT_NE(request.find("\r\nContent-Length: 3\r\n"), Text::npos) << label;
            EXPECT_TRUE(request.ends_with("\r\n\r\nabc")) << label;
            // The text that was sent as the body is written back into post_bytes.
            EXPECT_EQ(options.post_bytes, as_bytes("abc")) << label;
        } else {
            EXPECT_TRUE(request.ends_with("\r\n\r\n")) << label;
            EXPECT_EQ(request.find("Content-Length"), Text::npos) << label;
            EXPECT_FALSE(options.post_bytes) << label;
        }
    }
}

TEST(HttpRequest, PostBytesWinOverPostText)
{
    RawHttpServer server(empty_ok);
    RequestOptions options{.method = HttpMethod::post, .post_text = "text", .post_bytes = as_bytes("bytes")};
    http_request(server.url(), options, limits);
    // When both are set, post_bytes becomes the body and is left as it was given.
    EXPECT_TRUE(only_request(server).ends_with("\r\n\r\nbytes"));
    EXPECT_EQ(options.post_bytes, as_bytes("bytes"));
}

TEST(HttpRequest, HeaderTextRules)
{
    struct Case
    {
        const char* label;
        std::optional<Text> headers;
        std::optional<Text> cookies;
        Text expected_before_defaults; // the caller's lines, before what the routine adds
        Text expected_after_defaults;  // what follows the default lines
        bool adds_accept;
    } cases[] = {
        {"lower-case accept line", "accept: text/html", {}, "accept: text/html\r\n", "", true},
        {"X-Accept line", "X-Accept: yes", {}, "X-Accept: yes\r\n", "", false},
        {"cookies without Cookie:", {}, "a=1; b=2", "", "\r\nCookie: a=1; b=2", true},
        {"cookies with Cookie:", {}, "Cookie: a=1", "", "\r\nCookie: a=1", true},
        {"cookies given but empty", {}, "", "", "", true},
    };
    // A caller line that starts with accept in any case replaces the default Accept line, but
    // X-Accept does not, so only the start of a line is tested. Cookies go last, as a Cookie:
    // line. The prefix is added when it is missing and not doubled when present. Empty cookies add
    // no line.
    for (const Case& c : cases) {
        RawHttpServer server(empty_ok);
        const Text url = server.url("/h");
        RequestOptions options{.cookies = c.cookies, .headers = c.headers};
        http_request(url, options, limits);

        Text expected = default_header_text(url);
        if (!c.adds_accept)
            expected = expected.substr(expected.find("Referer:"));
        // The caller's lines come first with their own CRLF, then the defaults, then any cookie
        // line.
        expected = c.expected_before_defaults + expected + c.expected_after_defaults;
        EXPECT_EQ(options.headers, expected) << c.label;
        EXPECT_EQ(only_request(server), request_start("GET", "/h", server.port()) + expected + "\r\n\r\n") << c.label;
        if (c.cookies) {
            EXPECT_EQ(options.cookies, options.returned_cookies) << c.label; // both hold the merge
        }
    }
}

TEST(HttpRequest, ResponseCookies)
{
    // The two Set-Cookie lines use different letter case. Attributes after the first ';', such as
    // path, are not kept.
    const Text two_lines = "HTTP/1.1 200 OK\r\nSet-Cookie: a=1; path=/\r\nset-cookie: b=2\r\nContent-Length: 0\r\n\r\n";
    struct Case
    {
        const char* label;
        Text response;
        std::optional<Text> cookies;
        Text expected;
    } cases[] = {
        {"two lines", two_lines, {}, "a=1; b=2"},
        {"no cookie lines", empty_ok, {}, ""},
        {"merged with those sent", two_lines, "b=old; c=3", "a=1; b=2; c=3"},
        {"merged with empty", two_lines, "", "a=1; b=2"},
    };
    for (const Case& c : cases) {
        RawHttpServer server(c.response);
        RequestOptions options{.cookies = c.cookies};
        http_request(server.url(), options, limits);
        // Received cookies come first. A sent cookie with the same name gives way, so b=old yields
        // to b=2. Sent cookies that were not received, such as c=3, follow after.
        EXPECT_EQ(options.returned_cookies, c.expected) << c.label;
        if (c.cookies) {
            // When cookies were sent, options.cookies is overwritten with the merged text as well.
            EXPECT_EQ(options.cookies, c.expected) << c.label;
        }
    }
    RawHttpServer server(two_lines);
    RequestOptions options;
    http_request(server.url(), options, limits);
    // The lower-case set-cookie line comes back in returned_headers spelled Set-Cookie.
    EXPECT_NE(options.returned_headers->find("\r\nSet-Cookie: b=2\r\n"), Text::npos) << "spelling normalised";
}

TEST(HttpRequest, Redirects)
{
    LoopbackServer server;
    server.serve("/new", "moved here");
    server.serve("/old", Response{.body = "redirect page", .status = 302, .headers = {{"Location", "/new"}}});
    // Redirects to non-web schemes are not followed: the 302 page itself is returned.
    server.serve("/to-file", {.body = "redirect page", .status = 302, .headers = {{"Location", "file:///etc/passwd"}}});
    server.serve("/to-ftp", {.body = "redirect page", .status = 302, .headers = {{"Location", "ftp://127.0.0.1/x"}}});
    server.serve("/loop", Response{.body = "again", .status = 302, .headers = {{"Location", "/loop"}}});

    RequestOptions followed;
    EXPECT_EQ(as_text(http_request(server.url("/old"), followed, limits)), "moved here");
    EXPECT_TRUE(followed.returned_headers->starts_with("HTTP/1.1 200 OK\r\n"));

    RequestOptions not_followed{.no_redirect = true};
    EXPECT_EQ(as_text(http_request(server.url("/old"), not_followed, limits)), "redirect page");
    EXPECT_TRUE(not_followed.returned_headers->starts_with("HTTP/1.1 302 "));
    // Only the followed request reached /new, so the count is 1 after both calls.
    EXPECT_EQ(server.hits("/new"), 1);

    for (const char* path : {"/to-file", "/to-ftp"}) {
        RequestOptions options;
        const Text body = as_text(http_request(server.url(path), options, limits));
        EXPECT_EQ(body.find("root:"), Text::npos) << path;
        EXPECT_TRUE(options.returned_headers->starts_with("HTTP/1.1 302 ")) << path;
    }

    // /loop redirects to itself without end. This uses the overload without options, since only
    // the hit count matters.
    http_request(server.url("/loop"), limits);
    EXPECT_EQ(server.hits("/loop"), 11) << "the first request and at most 10 redirects";
}

TEST(HttpRequest, ClosedPortGivesEmptyBytesAndUntouchedOptions)
{
    // Every field is set away from its default, so any write to any of them would show.
    const RequestOptions given{.method = HttpMethod::post,
                               .post_text = "abc",
                               .cookies = "a=1",
                               .returned_cookies = "old",
                               .headers = "X-Mine: 1",
                               .returned_headers = "old",
                               .no_redirect = true,
                               .post_bytes = Bytes{},
                               .proxy = ""};
    RequestOptions options = given;
    const Text url = "http://127.0.0.1:" + std::to_string(testing::closed_loopback_port()) + "/x";
    EXPECT_TRUE(http_request(url, options, limits).empty());
    // A failed connection writes back nothing, not even the default headers, unlike the next test.
    EXPECT_TRUE(all_fields(options) == all_fields(given));
}

TEST(HttpRequest, OnlyTheSendFailsStillFillsTheFieldsThatAreWrittenBack)
{
    // The server takes the request and closes without a byte of response.
    RawHttpServer server("");
    const Text url = server.url("/x");
    for (const bool cookies_given : {false, true}) {
        SCOPED_TRACE(cookies_given ? "cookies given" : "no cookies");
        // Starting both returned fields at "old" shows that they are overwritten.
        RequestOptions options{.returned_cookies = "old", .returned_headers = "old"};
        if (cookies_given)
            options.cookies = "b=2; c=3";
        EXPECT_TRUE(http_request(url, options, limits).empty());
        const Text cookie_line = cookies_given ? "\r\nCookie: b=2; c=3" : "";
        // The header text, with its cookie line, is written back even though no response arrived.
        EXPECT_EQ(options.headers, default_header_text(url) + cookie_line);
        // With no response, returned_headers becomes 5000 blanks, the same text
        // HeaderBlockMustFitTheBufferWithItsEndMark expects for a header block that is too large.
        EXPECT_EQ(options.returned_headers, Text(5000, ' '));
        // returned_cookies holds the merge of nothing received with what was sent.
        EXPECT_EQ(options.returned_cookies, cookies_given ? "b=2; c=3" : "");
        if (cookies_given) {
            EXPECT_EQ(options.cookies, "b=2; c=3");
        }
    }
}

TEST(HttpRequest, StatusIsNeverExamined)
{
    LoopbackServer server;
    // A 404 body is returned like any other body.
    server.serve("/gone", Response{.body = "no such file", .status = 404});
    RequestOptions options;
    EXPECT_EQ(as_text(http_request(server.url("/gone"), options, limits)), "no such file");
    EXPECT_TRUE(options.returned_headers->starts_with("HTTP/1.1 404 "));
}

TEST(HttpRequest, ServerClosingMidBodyGivesWhatWasRead)
{
    const Text part(3000, 'x');
    // The server announces 10000 bytes, sends 3000 and closes. The 3000 bytes come back rather
    // than an empty result.
    RawHttpServer server("HTTP/1.1 200 OK\r\nContent-Length: 10000\r\n\r\n" + part);
    RequestOptions options;
    EXPECT_EQ(as_text(http_request(server.url(), options, limits)), part);
    EXPECT_TRUE(options.returned_headers->starts_with("HTTP/1.1 200 OK\r\n"));
}

TEST(HttpRequest, HeaderBlockMustFitTheBufferWithItsEndMark)
{
    // A block of `size` bytes that sets a cookie.
    auto response_with_block = [](std::size_t size) {
        const Text start = "HTTP/1.1 200 OK\r\nSet-Cookie: a=1\r\nContent-Length: 0\r\nX-Fill: ";
        const Text end = "\r\n\r\n";
        // The start is 17 + 17 + 19 + 8 = 61 bytes and the end 4, so a block of 4999 gets 4934
        // fill bytes.
        return start + Text(size - start.size() - end.size(), 'f') + end;
    };
    struct Case
    {
        std::size_t block_size;
        bool fits;
    } cases[] = {{4999, true}, {5000, false}, {8000, false}};
    for (const Case& c : cases) {
        RawHttpServer server(response_with_block(c.block_size));
        RequestOptions options{.cookies = "b=2"};
        http_request(server.url(), options, limits);
        const Text label = "block of " + std::to_string(c.block_size);
        if (c.fits) {
            EXPECT_EQ(options.returned_headers, response_with_block(c.block_size)) << label;
            EXPECT_EQ(options.returned_cookies, "a=1; b=2") << label;
        } else {
            EXPECT_EQ(options.returned_headers, Text(5000, ' ')) << label;
            EXPECT_EQ(options.returned_cookies, "b=2") << label << ": the merge with nothing received";
        }
    }
}

TEST(HttpRequest, ProxyIsUsedForBothSchemes)
{
    struct Case
    {
        Text url;
        Text proxy_sees;
    } cases[] = {
        {"http://quvanto.test/p?q=1", "GET http://quvanto.test"},
        {"https://quvanto.test/p", "CONNECT quvanto.test:443 "},
    };
    for (const Case& c : cases) {
        // The proxy refuses everything, so only the start of what it received is checked.
        RawHttpServer proxy("HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n");
        RequestOptions options{.proxy = "127.0.0.1:" + std::to_string(proxy.port())};
        http_request(c.url, options, limits);
        EXPECT_TRUE(only_request(proxy).starts_with(c.proxy_sees)) << c.url << " sent " << only_request(proxy);
    }
}

TEST(HttpRequest, BadInputGivesEmptyBytes)
{
    // The cases are empty or blank URLs, ports outside 0 to 65535, a control character, a blank or
    // non-ASCII characters in the host, and user info before the host.
    const Text cases[] = {
        "",
        "   ",
        "http://127.0.0.1:70000/",
        "http://127.0.0.1:-1/",
        "http://bad\x01host/",
        "http://a b/",
        "http://商品.test/",
        "http://user@127.0.0.1/",
    };
    for (const Text& url : cases) {
        RequestOptions options;
        EXPECT_TRUE(http_request(url, options, limits).empty()) << "[" << url << "]";
        // headers stays unset, so these fail before the header text is built, unlike a failed
        // send.
        EXPECT_FALSE(options.headers) << "[" << url << "]";
    }
}

// Each kind of request with the limits the README gives it, and whether it goes to the program's own
// hosts, whose name lookups picture hosts cannot hold up.
struct RequestKind
{
    const char* name;
    platform::TransferLimits limits;
    std::chrono::seconds stated_time;
    // stated_time and stated_size are what the kind's limits are expected to enforce.
    std::size_t stated_size;
    bool own_host;
};
const RequestKind request_kinds[] = {
    {"version file and hit counter", request_limits::start_up, 12s, 1 * request_limits::megabyte, true},
    {"home and category files", request_limits::data_file, 180s, 256 * request_limits::megabyte, true},
    {"picture", request_limits::picture, 30s, 16 * request_limits::megabyte, false},
};

// A body whose pieces arrive over `duration`, one every 50 ms, so the transfer never stalls.
PacedHttpServer::Schedule dripping_for(std::chrono::milliseconds duration)
{
    // For example, 600 ms gives 12 + 1 = 13 pieces for a 13-byte body, the last arriving at 600
    // ms. 1600 ms gives 33 pieces.
    const int pieces = static_cast<int>(duration / 50ms) + 1;
    return {static_cast<std::size_t>(pieces), pieces, 50ms};
}

// Each kind's stated time divided down to one second: a body that takes 0.6 of it arrives, one that
// takes 1.6 of it is abandoned. Without the kind's own limit, or with another kind's, one of the two
// comes out the other way.
TEST(RequestLimits, EachKindEndsAtItsOwnTimeLimit)
{
    struct Case
    {
        std::chrono::milliseconds body_takes;
        bool arrives;
    };
    const Case cases[] = {{600ms, true}, {1600ms, false}};
    for (const RequestKind& kind : request_kinds) {
        // The divisor is the stated time in seconds: 12, 180 or 30. It stays in force across both
        // cases.
        const DividedRequestTimes divided(static_cast<int>(kind.stated_time / 1s));
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(kind.name) + ", a body over " + std::to_string(c.body_takes.count()) + " ms");
            const PacedHttpServer::Schedule schedule = dripping_for(c.body_takes);
            PacedHttpServer server(schedule);
            const Bytes body = http_request(server.url(), kind.limits);
            // A body cut off by the limit gives 0 bytes, not the part that had arrived.
            EXPECT_EQ(body.size(), c.arrives ? schedule.body_size : 0);
        }
    }
}

// The data files' 60 s of receiving nothing, divided down to one second within a total of three: a
// pause of 0.6 of it is waited out, a pause of 1.6 of it drops the file.
TEST(RequestLimits, AFileThatReceivesNothingForItsStallTimeIsDropped)
{
    // Dividing by 60 scales the data files' times down to one second of stall within a
    // three-second total.
    const DividedRequestTimes divided(60);
    struct Case
    {
        std::chrono::milliseconds pause;
        bool arrives;
    };
    for (const Case& c : {Case{600ms, true}, Case{1600ms, false}}) {
        SCOPED_TRACE("a pause of " + std::to_string(c.pause.count()) + " ms");
        // Two one-byte pieces with the pause between them.
        PacedHttpServer server({.body_size = 2, .pieces = 2, .gap = c.pause});
        EXPECT_EQ(http_request(server.url(), request_limits::data_file).size(), c.arrives ? 2u : 0u);
    }
}

// A body of the kind's stated size arrives whole; one byte more brings nothing.
TEST(RequestLimits, EachKindTakesABodyOfItsSizeLimitAndNoMore)
{
    for (const RequestKind& kind : request_kinds) {
        for (const std::size_t size : {kind.stated_size, kind.stated_size + 1}) {
            SCOPED_TRACE(std::string(kind.name) + ", a body of " + std::to_string(size) + " bytes");
            PacedHttpServer server({.body_size = size});
            // One byte over the size limit gives an empty result, not the first stated_size bytes.
            EXPECT_EQ(http_request(server.url(), kind.limits).size(), size == kind.stated_size ? size : 0);
        }
    }
}

// Pictures whose hosts' lookups never answer, more than there are lookup places: a request of each kind
// for another name still gets its lookup where it goes to the program's own host, and waits for a place
// (each kind's time divided down to about a second) where it is one more picture.
TEST(RequestLimits, PictureHostsThatNeverAnswerLeaveTheProgramsOwnHostsALookup)
{
    const StandInResolver resolver;
    LoopbackServer server;
    server.serve("/x", "found");
    std::atomic<bool> done{false};
    std::vector<std::thread> pictures;
    // One picture request per thread, lookup_thread_limit of them, each under a scope that
    // abandons the transfer once done is set.
    for (int i = 0; i < platform::detail::lookup_thread_limit; ++i)
        pictures.emplace_back([i, &done] {
            const platform::TransferAbandonScope scope([&] { return done.load(); });
            http_request("http://" + std::to_string(i) + ".silent.test/x", request_limits::picture);
        });
    // Waits at most 1000 × 10 ms = 10 s for the shared lookup places to fill with unanswered
    // lookups.
    for (int i = 0; i < 1000 && resolver.unanswered() < platform::detail::shared_lookup_places; ++i)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(resolver.unanswered(), platform::detail::shared_lookup_places);

    for (const RequestKind& kind : request_kinds) {
        SCOPED_TRACE(kind.name);
        const DividedRequestTimes divided(static_cast<int>(kind.stated_time / 1s));
        // named.test is a different name from the silent picture hosts, so its lookup needs a
        // place of its own.
        const Bytes body = http_request("http://named.test:" + std::to_string(server.port()) + "/x", kind.limits);
        // The own-host kinds get "found". A picture waits for a place that never frees and comes
        // back empty.
        EXPECT_EQ(as_text(body), kind.own_host ? "found" : "");
    }
    // Setting done abandons the stuck picture requests, so join returns.
    done = true;
    for (std::thread& picture : pictures)
        picture.join();
}

} // namespace
} // namespace quvanto
