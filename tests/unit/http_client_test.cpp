#include "platform/http/http_client.h"

#include "platform/http/http_read_file.h"
#include "platform/http/internal/name_lookup.h"
#include "platform/system/threads.h"
#include "tests/support/hostile_http_server.h"
#include "tests/support/loopback_server.h"
#include "tests/support/raw_http_server.h"
#include "tests/support/stand_in_resolver.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <netdb.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <vector>

namespace {

// Names of the reserved ".test" domain as the system's resolver sees them in this binary: the program's
// own lookups go to the tests' stand-in, so only a lookup of the transfer library's own can reach here.
// Such a lookup is counted and answers nothing; one of a name ending in ".silent.test" waits while a
// SilentSystemLookups lives, as under a resolver that never answers. No query for them leaves the machine.
struct SystemLookupsOfTestNames
{
    std::mutex mutex;
    std::condition_variable released_changed;
    bool released = true;
    int count = 0;
};

SystemLookupsOfTestNames& system_lookups_of_test_names()
{
    static SystemLookupsOfTestNames& lookups = *new SystemLookupsOfTestNames;
    return lookups;
}

int system_lookups_of_test_names_count()
{
    SystemLookupsOfTestNames& lookups = system_lookups_of_test_names();
    const std::lock_guard lock(lookups.mutex);
    return lookups.count;
}

// While it lives, a system lookup of a ".silent.test" name does not answer.
class SilentSystemLookups
{
public:
    SilentSystemLookups() { release(false); }
    ~SilentSystemLookups() { release(true); }
    SilentSystemLookups(const SilentSystemLookups&) = delete;
    SilentSystemLookups& operator=(const SilentSystemLookups&) = delete;

private:
    static void release(bool released)
    {
        SystemLookupsOfTestNames& lookups = system_lookups_of_test_names();
        const std::lock_guard lock(lookups.mutex);
        lookups.released = released;
        lookups.released_changed.notify_all();
    }
};

} // namespace

extern "C" int getaddrinfo(const char* name, const char* service, const addrinfo* hints, addrinfo** found)
{
    const bool numeric_only = hints && (hints->ai_flags & AI_NUMERICHOST);
    if (name && !numeric_only && std::string_view(name).ends_with(".test")) {
        SystemLookupsOfTestNames& lookups = system_lookups_of_test_names();
        std::unique_lock lock(lookups.mutex);
        ++lookups.count;
        if (std::string_view(name).ends_with(".silent.test"))
            lookups.released_changed.wait(lock, [&] { return lookups.released; });
        return EAI_NONAME;
    }
    using Lookup = int (*)(const char*, const char*, const addrinfo*, addrinfo**);
    static const auto system_lookup = reinterpret_cast<Lookup>(::dlsym(RTLD_NEXT, "getaddrinfo"));
    return system_lookup(name, service, hints, found);
}

namespace platform {
namespace {

using quvanto::testing::LoopbackServer;
using Response = LoopbackServer::Response;
using quvanto::testing::HostileHttpServer;
using quvanto::testing::RawHttpServer;
using quvanto::testing::StandInResolver;
using Behaviour = HostileHttpServer::Behaviour;
using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

constexpr TransferLimits limits{std::chrono::seconds(10), 1 << 20};

Text as_text(const Bytes& bytes)
{
    return Text(bytes.begin(), bytes.end());
}

std::optional<HttpRequest> open_request(const RawHttpServer& server, const Text& verb = "GET",
                                        const TransferLimits& request_limits = limits)
{
    auto session = HttpSession::open("agent");
    auto connection = session->connect("127.0.0.1", server.port(), request_limits);
    if (!connection)
        return std::nullopt;
    return connection->open_request(verb, "/x", "HTTP/1.1", http_flag::reload);
}

int thread_count()
{
    const std::filesystem::directory_iterator tasks("/proc/self/task");
    return static_cast<int>(std::distance(begin(tasks), end(tasks)));
}

// Waits, without a time limit of its own, until `done` holds or about ten seconds have passed.
template <typename Condition> bool eventually(Condition done)
{
    for (int i = 0; i < 1000 && !done(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return done();
}

// The size of this process's address space, in bytes.
std::size_t address_space_size()
{
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    statm >> pages;
    return pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

TEST(HttpClient, OpensFailForBadArguments)
{
    auto session = HttpSession::open("agent");
    ASSERT_TRUE(session);
    struct ConnectCase
    {
        Text host;
        int port;
    } bad_connections[] = {
        {"", 80},
        {"a b", 80},
        {"a/b", 80},
        {"a:b", 80},
        {"127.0.0.1", -1},
        {"127.0.0.1", 65536},
        {"127.0.0.1", quvanto::testing::closed_loopback_port()},
    };
    for (const auto& c : bad_connections)
        EXPECT_FALSE(session->connect(c.host, c.port, limits)) << c.host << ":" << c.port;

    RawHttpServer server("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
    struct RequestCase
    {
        Text verb;
        Text path;
        Text version;
    } bad_requests[] = {{"PUT", "/", "HTTP/1.1"},
                        {"get", "/", "HTTP/1.1"},
                        {"GET", "x", "HTTP/1.1"},
                        {"GET", "", "HTTP/1.1"},
                        {"GET", "/", "HTTP/2"}};
    for (const auto& c : bad_requests) {
        auto connection = session->connect("127.0.0.1", server.port(), limits);
        ASSERT_TRUE(connection);
        EXPECT_FALSE(connection->open_request(c.verb, c.path, c.version, 0)) << c.verb << " " << c.path;
    }
}

TEST(HttpClient, TheBodyIsHandedOverOnce)
{
    RawHttpServer server("HTTP/1.1 200 OK\r\nContent-Length: 2500\r\n\r\n" + Text(2500, 'b'));
    auto request = open_request(server);
    ASSERT_TRUE(request);
    EXPECT_TRUE(request->take_body().empty()) << "nothing before the send";
    EXPECT_TRUE(request->send({}, {}));
    EXPECT_EQ(as_text(request->take_body()), Text(2500, 'b'));
    EXPECT_TRUE(request->take_body().empty());
}

TEST(HttpClient, HeaderLinesAreSentAsGiven)
{
    struct Case
    {
        const char* label;
        Text given;
        Text on_the_wire;
    };
    const Case cases[] = {
        {"any line break ends a line, empty lines are dropped", "X-A: 1\nX-B: 2\r\n\r\nX-C: 3\r\n",
         "X-A: 1\r\nX-B: 2\r\nX-C: 3\r\n"},
        {"a line with an empty value is sent empty",
         "X-Empty:\r\nAccept:\r\nX-Blank:  ", "X-Empty:\r\nAccept:\r\nX-Blank:\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        RawHttpServer server("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
        auto request = open_request(server);
        ASSERT_TRUE(request);
        request->send(c.given, {});
        ASSERT_EQ(server.requests().size(), 1u);
        EXPECT_EQ(server.requests().front(), "GET /x HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.port()) +
                                                 "\r\nUser-Agent: agent\r\n" + c.on_the_wire + "\r\n");
    }
}

TEST(HttpClient, HeadEndsWithTheHeadersEvenWhenABodyIsAnnounced)
{
    const Text block = "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n";
    RawHttpServer server(block);
    auto request = open_request(server, "HEAD");
    ASSERT_TRUE(request);
    EXPECT_TRUE(request->send({}, Bytes{'a', 'b', 'c'}));
    Text headers(http_header_buffer_size, ' ');
    EXPECT_TRUE(request->query_raw_headers(headers));
    EXPECT_EQ(headers, block);
    EXPECT_TRUE(request->take_body().empty());
}

TEST(HttpClient, NoHeaderBlockWithoutAWholeOne)
{
    for (const Text& response : {Text{}, Text{"HTTP/1.1 200 OK\r\nContent-"}}) {
        RawHttpServer server(response);
        auto request = open_request(server);
        ASSERT_TRUE(request);
        request->send({}, {});
        Text headers = "untouched";
        EXPECT_FALSE(request->query_raw_headers(headers)) << response;
        EXPECT_EQ(headers, "untouched") << response;
    }
}

TEST(HttpClient, AHeaderBlockPastTheLibrarysLimitFailsTheRequest)
{
    // A megabyte of header lines, each short; the transfer library holds a response's block to 300 KB.
    Text lines;
    for (int i = 0; i < 1000; ++i)
        lines += "X-Fill: " + Text(1000, 'f') + "\r\n";
    RawHttpServer server("HTTP/1.1 200 OK\r\n" + lines + "Content-Length: 2\r\n\r\nok");
    auto request = open_request(server);
    ASSERT_TRUE(request);
    EXPECT_FALSE(request->send({}, {}));
    EXPECT_TRUE(request->take_body().empty());
    Text headers(http_header_buffer_size, ' ');
    EXPECT_FALSE(request->query_raw_headers(headers));
}

TEST(HttpReadFile, SendsHttp10WithItsOwnAgent)
{
    RawHttpServer server("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
    EXPECT_EQ(as_text(http_read_file(server.url("/count/count.asp?id=7&sx=1&ys=43"), limits)), "ok");
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests().front(),
              "GET /count/count.asp?id=7&sx=1&ys=43 HTTP/1.0\r\nHost: 127.0.0.1:" + std::to_string(server.port()) +
                  "\r\nUser-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)\r\n\r\n");
}

TEST(HttpReadFile, BodyWhateverTheStatusEmptyOnFailure)
{
    LoopbackServer server;
    server.serve("/gone", Response{.body = "not here", .status = 404});
    server.serve("/to-file", {.body = "redirect page", .status = 302, .headers = {{"Location", "file:///etc/passwd"}}});
    RawHttpServer cut_short("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nshort");
    struct Case
    {
        Text url;
        Text expected;
    } cases[] = {
        {server.url("/gone"), "not here"},
        {server.url("/to-file"), ""},
        {cut_short.url(), ""},
        {"http://127.0.0.1:" + std::to_string(quvanto::testing::closed_loopback_port()) + "/", ""},
        {"file:///etc/passwd", ""},
        {"ftp://127.0.0.1/x", ""},
        {"", ""},
        {"not a url", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(as_text(http_read_file(c.url, limits)), c.expected) << c.url;
}

TEST(HttpClient, AHostileHostHoldsARequestNoLongerThanItsLimits)
{
    struct Case
    {
        Behaviour behaviour;
        TransferLimits limits;
    };
    const Case cases[] = {
        {Behaviour::never_answers, {std::chrono::milliseconds(500), 1 << 20}},
        {Behaviour::drips, {std::chrono::milliseconds(500), 1 << 20}},
        {Behaviour::endless_body, {std::chrono::seconds(20), 1 << 20}}, // the size limit ends it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(describe(c.behaviour));
        HostileHttpServer server(c.behaviour);
        const auto start = Clock::now();
        EXPECT_TRUE(http_read_file(server.url("/x"), c.limits).empty()) << "a failed download";
        // Generous against a loaded machine, far below what the host would hold the request for.
        EXPECT_LT(seconds_since(start), 10.0);
    }
}

TEST(HttpClient, ABodyLargerThanTheSizeLimitBringsNothing)
{
    constexpr std::size_t limit = 1000;
    const TransferLimits limits{std::chrono::seconds(10), limit};
    struct Case
    {
        const char* label;
        Text response;
        Text body;
    };
    const Case cases[] = {
        {"exactly the limit", "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n" + Text(limit, 'a'), Text(limit, 'a')},
        {"one byte more", "HTTP/1.1 200 OK\r\nContent-Length: 1001\r\n\r\n" + Text(limit + 1, 'a'), ""},
        {"announced larger, sent short", "HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n" + Text(10, 'a'), ""},
        {"no length, larger", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + Text(limit + 1, 'a'), ""},
    };
    for (const Case& c : cases) {
        RawHttpServer server(c.response);
        EXPECT_EQ(as_text(http_read_file(server.url("/x"), limits)), c.body) << c.label;
    }
}

TEST(HttpClient, AnAbandonScopeEndsTheTransferInProgressAndItsConnection)
{
    HostileHttpServer server(Behaviour::never_answers);
    std::atomic<bool> newer_work{false};
    std::thread later([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        newer_work = true;
    });
    const auto start = Clock::now();
    {
        const TransferAbandonScope scope([&] { return newer_work.load(); });
        EXPECT_TRUE(http_read_file(server.url("/x"), {std::chrono::seconds(60), 1 << 20}).empty());
    }
    later.join();
    EXPECT_LT(seconds_since(start), 10.0);
    EXPECT_EQ(server.connections(), 1);
    for (int i = 0; i < 200 && server.open_connections() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(server.open_connections(), 0) << "the connection is closed, not left behind";

    // Out of the scope, the same thread's requests go on as before.
    RawHttpServer good("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
    EXPECT_EQ(as_text(http_read_file(good.url("/x"), {std::chrono::seconds(10), 1 << 20})), "ok");
}

TEST(HttpClient, AHostIsLookedUpOncePerRequestRedirectsIncluded)
{
    const StandInResolver resolver;
    LoopbackServer server;
    server.serve("/new", "moved here");
    server.serve("/old", Response{.body = "redirect page", .status = 302, .headers = {{"Location", "/new"}}});
    const Text url = "http://named.test:" + std::to_string(server.port()) + "/old";
    // Only the stand-in knows the name: a second lookup by the transfer library would fail.
    EXPECT_EQ(as_text(http_read_file(url, limits)), "moved here");
    EXPECT_EQ(resolver.lookups(), 1);
}

// The two ways a request waiting on a name lookup ends before it: its time limit and an abandon scope.
struct EarlyEnd
{
    const char* label;
    std::chrono::milliseconds time_limit;
    std::optional<std::chrono::milliseconds> abandoned_after;
};
const EarlyEnd early_ends[] = {
    {"the time limit", std::chrono::milliseconds(500), std::nullopt},
    {"an abandon scope", std::chrono::seconds(60), std::chrono::milliseconds(300)},
};

Bytes read_ending_early(const Text& url, const EarlyEnd& end)
{
    const auto start = Clock::now();
    const TransferAbandonScope scope(
        [&] { return end.abandoned_after && Clock::now() - start > *end.abandoned_after; });
    return http_read_file(url, {end.time_limit, 1 << 20});
}

TEST(HttpClient, ANameLookupThatNeverAnswersEndsWithItsRequest)
{
    // A sanitizer starts a thread of its own with the process's first one: count from after that.
    std::thread([] {}).join();
    const int threads_before = thread_count();
    {
        const StandInResolver resolver;
        for (const EarlyEnd& end : early_ends) {
            SCOPED_TRACE(end.label);
            const auto start = Clock::now();
            EXPECT_TRUE(read_ending_early("http://silent.test:80/x", end).empty());
            // Generous against a loaded machine; the lookup itself would hold the request for good.
            EXPECT_LT(seconds_since(start), 10.0);
        }
        EXPECT_EQ(resolver.lookups(), 1) << "the second request waits for the lookup the first gave up on";
    }
    // Once the resolver answers, the lookups given up on end by themselves.
    for (int i = 0; i < 200 && thread_count() > threads_before; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(thread_count(), threads_before);
}

// Requests for names whose lookups never answer, one each, in `room`, until it goes; each takes a
// lookup place while it can get one, and waits for one otherwise. Its names are its own (name(count) is
// one more), as a lookup of an earlier test's name may still be ending.
class RequestsForSilentNames
{
public:
    RequestsForSilentNames(int count, LookupRoom room)
    {
        static std::atomic<int> made{0};
        prefix_ = std::to_string(made++) + "-";
        for (int i = 0; i < count; ++i)
            requests_.emplace_back([url = "http://" + name(i) + ":80/x", room, this] {
                const TransferAbandonScope scope([this] { return done_.load(); });
                http_read_file(url, {std::chrono::seconds(60), 1 << 20, room});
            });
    }
    ~RequestsForSilentNames()
    {
        done_ = true;
        for (std::thread& request : requests_)
            request.join();
    }
    RequestsForSilentNames(const RequestsForSilentNames&) = delete;
    RequestsForSilentNames& operator=(const RequestsForSilentNames&) = delete;

    Text name(int i) const { return prefix_ + std::to_string(i) + ".silent.test"; }

private:
    Text prefix_;
    std::atomic<bool> done_{false};
    std::vector<std::thread> requests_;
};

Bytes read_named_host(const LoopbackServer& server, LookupRoom room)
{
    return http_read_file("http://named.test:" + std::to_string(server.port()) + "/x",
                          {std::chrono::seconds(10), 1 << 20, room});
}

TEST(HttpClient, NameLookupsInFlightStayWithinTheProgramWideLimit)
{
    {
        const StandInResolver resolver;
        // The program's own hosts may take every place: here lookups that never answer take them all.
        const RequestsForSilentNames holders(detail::lookup_thread_limit, LookupRoom::own_hosts);
        ASSERT_TRUE(eventually([&] { return resolver.unanswered() == detail::lookup_thread_limit; }));

        // A request for one more name waits for a place and ends with its request instead.
        for (const EarlyEnd& end : early_ends) {
            SCOPED_TRACE(end.label);
            EXPECT_TRUE(
                read_ending_early("http://" + holders.name(detail::lookup_thread_limit) + ":80/x", end).empty());
        }
        EXPECT_EQ(resolver.lookups(), detail::lookup_thread_limit) << "no lookup past the limit ever started";
    }
    // Once the lookups end, their places are free again.
    const StandInResolver resolver;
    LoopbackServer server;
    server.serve("/x", "found");
    EXPECT_EQ(as_text(read_named_host(server, LookupRoom::own_hosts)), "found");
}

TEST(HttpClient, PictureHostsNeverTakeThePlacesOfTheProgramsOwnHosts)
{
    const StandInResolver resolver;
    LoopbackServer server;
    server.serve("/x", "found");
    // More picture hosts that never answer than there are places in all.
    const RequestsForSilentNames pictures(detail::lookup_thread_limit, LookupRoom::shared);
    ASSERT_TRUE(eventually([&] { return resolver.unanswered() == detail::shared_lookup_places; }));

    EXPECT_EQ(as_text(read_named_host(server, LookupRoom::own_hosts)), "found") << "the data host's lookup runs";
    EXPECT_TRUE(read_ending_early("http://named.test:" + std::to_string(server.port()) + "/x", early_ends[0]).empty())
        << "one more picture host waits for a shared place";
    EXPECT_EQ(resolver.unanswered(), detail::shared_lookup_places);
}

TEST(HttpClient, AWaitingRequestsAbandonCheckHoldsUpNoOtherLookup)
{
    const StandInResolver resolver;
    const RequestsForSilentNames holders(detail::lookup_thread_limit, LookupRoom::own_hosts);
    ASSERT_TRUE(eventually([&] { return resolver.unanswered() == detail::lookup_thread_limit; }));

    // A request waiting for a place whose abandon check, once asked, takes until it is let go.
    std::mutex mutex;
    std::condition_variable changed;
    bool check_running = false;
    bool let_go = false;
    bool check_gave_up_waiting = false;
    std::thread waiting([&] {
        const TransferAbandonScope scope([&] {
            std::unique_lock lock(mutex);
            check_running = true;
            changed.notify_all();
            check_gave_up_waiting = !changed.wait_for(lock, std::chrono::seconds(5), [&] { return let_go; });
            return true;
        });
        http_read_file("http://" + holders.name(detail::lookup_thread_limit) + ":80/x",
                       {std::chrono::seconds(60), 1 << 20, LookupRoom::own_hosts});
    });
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return check_running; });
    }
    // Meanwhile a request for a name being looked up joins that lookup and ends with its time limit.
    EXPECT_TRUE(http_read_file("http://" + holders.name(0) + ":80/x",
                               {std::chrono::milliseconds(300), 1 << 20, LookupRoom::own_hosts})
                    .empty());
    {
        const std::lock_guard lock(mutex);
        let_go = true;
        changed.notify_all();
    }
    waiting.join();
    EXPECT_FALSE(check_gave_up_waiting) << "the other request ended while the abandon check still ran";
}

TEST(HttpClient, ALookupThatThrowsGivesItsPlaceBackAndAnswersNothing)
{
    const StandInResolver resolver;
    // More throwing lookups than there are places, one after the other; no time limit ends them early.
    for (int i = 0; i <= detail::lookup_thread_limit; ++i)
        EXPECT_TRUE(
            http_read_file("http://" + std::to_string(i) + ".throws.test:80/x", {std::chrono::hours(1), 1 << 20})
                .empty());
    LoopbackServer server;
    server.serve("/x", "found");
    EXPECT_EQ(as_text(read_named_host(server, LookupRoom::shared)), "found") << "every place is free again";
}

TEST(HttpClient, ARedirectsHostIsLookedUpByTheProgram)
{
    const StandInResolver resolver;
    const int system_lookups_before = system_lookups_of_test_names_count();
    LoopbackServer server;
    const Text port = std::to_string(server.port());
    server.serve("/new", "moved here");
    server.serve("/old", Response{.status = 302, .headers = {{"Location", "http://named.test:" + port + "/new"}}});
    // Only the stand-in knows the name.
    EXPECT_EQ(as_text(http_read_file(server.url("/old"), limits)), "moved here");
    EXPECT_EQ(resolver.lookups(), 1);
    EXPECT_EQ(system_lookups_of_test_names_count(), system_lookups_before);
}

TEST(HttpClient, ARedirectKeepsTheRequestsCookiesAndFetchesWhereAFormWasPosted)
{
    RawHttpServer to("HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nhere");
    RawHttpServer from("HTTP/1.1 302 Found\r\nSet-Cookie: a=1\r\nLocation: " + to.url("/x") +
                       "\r\nContent-Length: 0\r\n\r\n");
    auto connection = HttpSession::open("agent")->connect("127.0.0.1", from.port(), limits);
    ASSERT_TRUE(connection);
    auto request = connection->open_request("POST", "/form", "HTTP/1.1", http_flag::reload);
    ASSERT_TRUE(request);
    EXPECT_TRUE(request->send("Cookie: mine=1", Bytes{'a', 'b', 'c'}));
    EXPECT_EQ(as_text(request->take_body()), "here");
    ASSERT_EQ(to.requests().size(), 1u);
    const Text redirected = to.requests().front();
    EXPECT_TRUE(redirected.starts_with("GET /x HTTP/1.1\r\n")) << redirected;
    EXPECT_NE(redirected.find("\r\nCookie: a=1\r\n"), Text::npos) << "the cookie the redirect set";
    EXPECT_EQ(redirected.find("mine=1"), Text::npos) << "the caller's cookie line stays with its host";
    EXPECT_TRUE(redirected.ends_with("\r\n\r\n")) << "no body";
}

TEST(HttpClient, APlainRequestIsRedirectedToHttpsOnlyWhenItsFlagsAllowIt)
{
    struct Case
    {
        const char* label;
        std::uint32_t flags;
        bool followed;
    };
    const Case cases[] = {
        {"plain", http_flag::reload, false},
        {"redirects to https allowed", http_flag::reload | http_flag::ignore_redirect_to_https, true},
        {"not followed at all", http_flag::reload | http_flag::ignore_redirect_to_https | http_flag::no_auto_redirect,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Where an https redirect leads: a client that follows it opens a connection there.
        HostileHttpServer to(Behaviour::never_answers);
        RawHttpServer from("HTTP/1.1 302 Found\r\nLocation: https://127.0.0.1:" + std::to_string(to.port()) +
                           "/x\r\nContent-Length: 0\r\n\r\n");
        auto connection =
            HttpSession::open("agent")->connect("127.0.0.1", from.port(), {std::chrono::seconds(1), 1 << 20});
        ASSERT_TRUE(connection);
        auto request = connection->open_request("GET", "/", "HTTP/1.1", c.flags);
        ASSERT_TRUE(request);
        request->send({}, {});
        EXPECT_EQ(to.connections(), c.followed ? 1 : 0);
        Text headers(http_header_buffer_size, ' ');
        EXPECT_TRUE(request->query_raw_headers(headers));
        EXPECT_TRUE(headers.starts_with("HTTP/1.1 302 ")) << "the redirect is the last response";
    }
}

TEST(HttpClient, ARedirectsBodyIsNotRead)
{
    // A redirect whose body, of no announced length, runs past the size limit, to a page within it.
    constexpr std::size_t limit = 1000;
    RawHttpServer to("HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nhere");
    RawHttpServer from("HTTP/1.1 302 Found\r\nLocation: " + to.url("/x") + "\r\nConnection: close\r\n\r\n" +
                       Text(10 * limit, 'r'));
    EXPECT_EQ(as_text(http_read_file(from.url("/"), {std::chrono::seconds(10), limit})), "here");
}

// A GET of /x from `host` through the session's `proxy`: whether a whole response arrived; nothing when
// the request could not be opened.
std::optional<bool> get_through_proxy(const Text& proxy, const Text& host)
{
    auto connection = HttpSession::open("agent", proxy)->connect(host, 80, limits);
    auto request = connection ? connection->open_request("GET", "/x", "HTTP/1.1", http_flag::reload) : std::nullopt;
    if (!request)
        return std::nullopt;
    return request->send({}, {});
}

TEST(HttpClient, AProxysNameIsLookedUpByTheProgram)
{
    const StandInResolver resolver;
    const int system_lookups_before = system_lookups_of_test_names_count();
    RawHttpServer proxy("HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n");
    EXPECT_EQ(get_through_proxy("named.test:" + std::to_string(proxy.port()), "quvanto.test"), true);
    ASSERT_EQ(proxy.requests().size(), 1u);
    EXPECT_TRUE(proxy.requests().front().starts_with("GET http://quvanto.test")) << proxy.requests().front();
    EXPECT_EQ(resolver.lookups(), 1) << "the proxy's name, not the host's";
    EXPECT_EQ(system_lookups_of_test_names_count(), system_lookups_before);
}

TEST(HttpClient, ANameTheTransferLibraryWouldLookUpItselfFailsInstead)
{
    const StandInResolver resolver;
    const int system_lookups_before = system_lookups_of_test_names_count();
    // A SOCKS4 proxy takes the target's address, so the library would look the target's name up.
    RawHttpServer proxy("");
    EXPECT_EQ(get_through_proxy("socks4://127.0.0.1:" + std::to_string(proxy.port()), "named.test"), false);
    EXPECT_EQ(system_lookups_of_test_names_count(), system_lookups_before);
}

TEST(HttpClient, RedirectsToNamesThatNeverAnswerTakeNoMoreThanTheLookupPlaces)
{
    // Pictures that each redirect to a name of their own, twice as many as there are places; a server each,
    // as the test server of many at once races within its own library under ThreadSanitizer.
    constexpr int pictures = 2 * detail::lookup_thread_limit;
    std::vector<std::unique_ptr<RawHttpServer>> servers;
    for (int i = 0; i < pictures; ++i)
        servers.push_back(std::make_unique<RawHttpServer>("HTTP/1.1 302 Found\r\nLocation: http://" +
                                                          std::to_string(i) +
                                                          ".silent.test/x\r\nContent-Length: 0\r\n\r\n"));
    std::thread([] {}).join();
    const int threads_before = thread_count();
    {
        const StandInResolver resolver;
        const SilentSystemLookups silent;
        const int system_lookups_before = system_lookups_of_test_names_count();
        std::atomic<bool> done{false};
        std::vector<std::thread> requests;
        for (int i = 0; i < pictures; ++i)
            requests.emplace_back([&, i] {
                const TransferAbandonScope scope([&] { return done.load(); });
                http_read_file(servers[i]->url(), {std::chrono::seconds(60), 1 << 20});
            });
        // The program's lookups and any of the transfer library's own.
        const auto lookups_waiting = [&] {
            return resolver.unanswered() + system_lookups_of_test_names_count() - system_lookups_before;
        };
        EXPECT_TRUE(eventually([&] { return lookups_waiting() >= detail::shared_lookup_places; }));
        // Room for a lookup past the places to start, were one to.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        EXPECT_EQ(lookups_waiting(), detail::shared_lookup_places);
        EXPECT_LE(thread_count() - threads_before - pictures, detail::shared_lookup_places);
        done = true;
        for (std::thread& request : requests)
            request.join();
    }
    for (int i = 0; i < 200 && thread_count() > threads_before; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // No more than before: a lookup an earlier test of this process left to end may end meanwhile.
    EXPECT_LE(thread_count(), threads_before);
}

TEST(HttpClient, AnAbandonedTransferEndsAtItsNextWrite)
{
    // The abandon turns once all of the answer but its last byte is on its way. Reading that byte ends
    // the transfer, so only the write that brings it can still see the abandon; the multi loop may
    // happen to look in between, hence a few rounds.
    const Text body(256 * 1024, 'a');
    for (int round = 0; round < 3; ++round) {
        RawHttpServer server("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
        const TransferAbandonScope scope([&] { return server.responses_short_of_last_byte() > 0; });
        EXPECT_TRUE(http_read_file(server.url(), limits).empty()) << "round " << round;
    }
}

TEST(HttpClient, ABodyKeepsNoRoomBeyondWhatItHolds)
{
    constexpr std::size_t announced = 64 << 20;
    const TransferLimits roomy{std::chrono::seconds(10), announced};
    struct Case
    {
        const char* label;
        Text response;
        Text body;
    };
    const Case cases[] = {
        {"announced far more than it sent",
         "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(announced) + "\r\n\r\nshort", "short"},
        {"no length, grown as it came", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + Text(300'000, 'a'),
         Text(300'000, 'a')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        RawHttpServer server(c.response);
        auto request = open_request(server, "GET", roomy);
        ASSERT_TRUE(request);
        request->send({}, {});
        const Bytes body = request->take_body();
        EXPECT_EQ(as_text(body), c.body);
        EXPECT_EQ(body.capacity(), body.size());
    }
}

// Runs in a child process: the limit on its address space is for good.
TEST(HttpClientDeathTest, AnAnnouncedLengthWithNoRoomForItGrowsTheBodyInstead)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's allocator ends the process instead of failing an allocation";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    constexpr std::size_t announced = 255 << 20;
    RawHttpServer server("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(announced) + "\r\n\r\nshort");
    const auto fetch_with_no_room_for_it = [&server] {
        // Room for the request, none for the announced body.
        const rlimit address_space{address_space_size() + (64 << 20), RLIM_INFINITY};
        setrlimit(RLIMIT_AS, &address_space);
        auto request = open_request(server, "GET", {std::chrono::seconds(10), 256 << 20});
        if (request)
            request->send({}, {});
        return request && as_text(request->take_body()) == "short";
    };
    EXPECT_EXIT(std::_Exit(fetch_with_no_room_for_it() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

// Runs in a child process: the stop request is for good.
TEST(HttpClientDeathTest, StopRequestAbandonsATransfer)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const StandInResolver resolver;
    LoopbackServer server;
    server.serve("/slow", Response{.body = "late", .delay_ms = 20000});
    // Asked while the server is still holding back its answer, or while the host's name is looked up.
    for (const Text& url : {server.url("/slow"), Text("http://silent.test:80/x")}) {
        EXPECT_EXIT(
            {
                std::thread([] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(300));
                    request_worker_stop();
                }).detach();
                std::_Exit(http_read_file(url, limits).empty() ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "")
            << url;
    }
}

} // namespace
} // namespace platform
