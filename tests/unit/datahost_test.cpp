#include "tests/support/child_process.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using quvanto::testing::ChildProcess;

struct Reply
{
    int status = 0;
    std::string headers;
    std::string body;
};

class Socket
{
public:
    Socket() : fd_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {}
    ~Socket()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

sockaddr_in loopback(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// The port in the data host's "serving ROOT on http://ADDRESS:PORT/" line of `log`; -1 before it.
int served_port(const std::string& log)
{
    const std::size_t serving = log.find("quvanto-datahost: serving ");
    const std::size_t line_end = log.find('\n', serving);
    if (serving == std::string::npos || line_end == std::string::npos || line_end < 2)
        return -1;
    const std::size_t port_start = log.rfind(':', line_end) + 1;
    int port = -1;
    std::from_chars(log.data() + port_start, log.data() + line_end, port);
    return port;
}

bool connect_to(const Socket& socket, int port)
{
    const sockaddr_in address = loopback(port);
    return connect(socket.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

// Sends `request` byte for byte, as no client library would, and reads the reply until the host closes.
Reply send_request(int port, const std::string& request)
{
    Socket socket;
    const timeval timeout{5, 0};
    setsockopt(socket.fd(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    if (!connect_to(socket, port))
        return {};
    // A host that answers before the whole request is in may close early; the reply counts all the same.
    for (std::size_t sent = 0; sent < request.size();) {
        const ssize_t wrote = send(socket.fd(), request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (wrote <= 0)
            break;
        sent += static_cast<std::size_t>(wrote);
    }
    std::string response;
    char chunk[4096];
    for (ssize_t got; (got = recv(socket.fd(), chunk, sizeof chunk, 0)) > 0;)
        response.append(chunk, static_cast<std::size_t>(got));

    Reply reply;
    const auto head_end = response.find("\r\n\r\n");
    if (response.rfind("HTTP/1.1 ", 0) != 0 || head_end == std::string::npos)
        return reply;
    reply.status = std::stoi(response.substr(9, 3));
    reply.headers = response.substr(0, head_end);
    reply.body = response.substr(head_end + 4);
    return reply;
}

Reply get(int port, const std::string& target)
{
    return send_request(port, "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
}

// True once the host has closed `socket` (end of stream), reading and dropping whatever it sent before;
// false when it is still open after `seconds`.
bool closed_by_host(const Socket& socket, int seconds)
{
    const timeval timeout{seconds, 0};
    setsockopt(socket.fd(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    char chunk[4096];
    for (;;) {
        const ssize_t got = recv(socket.fd(), chunk, sizeof chunk, 0);
        if (got == 0 || (got < 0 && errno == ECONNRESET))
            return true;
        if (got < 0)
            return false;
    }
}

bool send_text(const Socket& socket, const std::string& text)
{
    return send(socket.fd(), text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
}

// A data host on a free port, serving `root` of a fresh temporary folder that also holds a secret
// outside root and symlinks pointing at it.
class DataHostTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const fs::path root = folder_.path() / "root";
        folder_.write_file("root/shuju.ini", "0A1B2C");
        folder_.write_file("root/pictures/a.png", std::string("\x89PNG\r\n\x1a\n\0\0", 10));
        folder_.write_file("root/shop/p 1.html", "<p>shop</p>");
        folder_.write_file("outside/secret.txt", "secret");
        fs::create_symlink("../outside/secret.txt", root / "link.txt");
        fs::create_directory_symlink("../outside", root / "outdir");
        fs::create_symlink("shuju.ini", root / "alias.ini");

        // Port 0: the host takes a free port itself and says which, so no other process can take it
        // between a pick and the host's bind.
        host_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{QUVANTO_DATAHOST, "--root", root.string(), "--port", "0"},
            folder_.path() / "host.log");
        ASSERT_TRUE(host_->started());
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while ((port_ = served_port(log())) <= 0) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the data host never listened";
            ASSERT_FALSE(host_->wait_exit(0)) << "the data host ended at start: " << log();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    void TearDown() override { host_.reset(); }

    std::string log() const { return folder_.read_file("host.log"); }

    quvanto::testing::TempFolder folder_{"datahost_test"};
    int port_ = -1;
    std::unique_ptr<ChildProcess> host_;
};

TEST_F(DataHostTest, ServesFilesByName)
{
    struct Case
    {
        const char* target;
        std::string body;
        const char* content_type;
    };
    const Case cases[] = {
        {"/shuju.ini", "0A1B2C", "application/octet-stream"},
        {"/pictures/a.png", std::string("\x89PNG\r\n\x1a\n\0\0", 10), "image/png"},
        {"/shop/p%201.html", "<p>shop</p>", "text/html"},
        {"/alias.ini", "0A1B2C", "application/octet-stream"},
    };
    for (const Case& c : cases) {
        const Reply reply = get(port_, c.target);
        EXPECT_EQ(reply.status, 200) << c.target;
        EXPECT_EQ(reply.body, c.body) << c.target;
        EXPECT_NE(reply.headers.find(std::string("Content-Type: ") + c.content_type), std::string::npos)
            << c.target << "\n"
            << reply.headers;
    }
    EXPECT_NE(log().find("GET /shuju.ini 200"), std::string::npos) << "one log line per request:\n" << log();
}

TEST_F(DataHostTest, NothingOutsideTheRootIsServed)
{
    const char* targets[] = {
        "/../outside/secret.txt",
        "/%2e%2e/outside/secret.txt",
        "/pictures/%2E%2E/%2e%2e/outside/secret.txt",
        "/pictures/../../outside/secret.txt",
        "/link.txt",
        "/outdir/secret.txt",
        "//etc/passwd",
        "/%2Fetc%2Fpasswd",
        "/pictures",
        "/missing.dat",
        "/shuju.ini%00.png",
    };
    for (const char* target : targets) {
        const Reply reply = get(port_, target);
        EXPECT_EQ(reply.status, 404) << target;
        EXPECT_EQ(reply.body.find("secret"), std::string::npos) << target;
    }
}

TEST_F(DataHostTest, OversizedRequestsAreRefused)
{
    const std::string long_path = "/" + std::string(100 * 1024, 'a');
    const std::string huge_header = "X-Big: " + std::string(10 * 1024 * 1024, 'b') + "\r\n";
    struct Case
    {
        const char* label;
        std::string request;
        int status;
    };
    const Case cases[] = {
        {"a 100 KB path", "GET " + long_path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", 414},
        {"a 9 KB path", "GET /" + std::string(9 * 1024, 'a') + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", 414},
        {"a 10 MB header", "GET /shuju.ini HTTP/1.1\r\nHost: 127.0.0.1\r\n" + huge_header + "\r\n", 400},
        {"not an HTTP request", "HELLO\r\n\r\n", 400},
    };
    for (const Case& c : cases)
        EXPECT_EQ(send_request(port_, c.request).status, c.status) << c.label;
    EXPECT_EQ(get(port_, "/shuju.ini").body, "0A1B2C") << "the host still serves";
}

// Clients that trickle a request head or sit idle after a response hold no worker: a normal client is
// answered while they are connected, and the host closes them itself.
TEST_F(DataHostTest, SlowAndIdleClientsDoNotHoldUpOthers)
{
    constexpr int each = 24;
    std::vector<std::unique_ptr<Socket>> slow;
    std::vector<std::unique_ptr<Socket>> idle;
    for (int i = 0; i < each; ++i) {
        slow.push_back(std::make_unique<Socket>());
        ASSERT_TRUE(connect_to(*slow.back(), port_));
        ASSERT_TRUE(send_text(*slow.back(), "GET /shuju.ini HTTP/1.1\r\nHost: 127.0.0.1\r\n"));
        idle.push_back(std::make_unique<Socket>());
        ASSERT_TRUE(connect_to(*idle.back(), port_));
        ASSERT_TRUE(send_text(*idle.back(), "GET /shuju.ini HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
    }
    // Every head line so far has come in time; the host must not wait for the rest.
    std::atomic<bool> trickling = true;
    std::thread trickle([&] {
        for (int line = 0; trickling; ++line) {
            for (const auto& socket : slow)
                send_text(*socket, "X-Slow-" + std::to_string(line) + ": y\r\n");
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
    });

    for (const char* target : {"/shuju.ini", "/pictures/a.png", "/shuju.ini"}) {
        const Reply reply = get(port_, target);
        EXPECT_EQ(reply.status, 200) << target << " while slow and idle clients are connected";
    }
    // The head deadline (10 s) and the keep-alive idle time (5 s), with room for a loaded machine.
    EXPECT_TRUE(closed_by_host(*slow.front(), 20)) << "a head that never ends is cut off";
    EXPECT_TRUE(closed_by_host(*idle.front(), 5)) << "an idle keep-alive connection is closed";
    trickling = false;
    trickle.join();
    EXPECT_EQ(get(port_, "/shuju.ini").status, 200);
}

TEST_F(DataHostTest, CounterHitsArePrintedAndTheHostStopsCleanly)
{
    const char* queries[] = {"id=20161205&sx=1&ys=43", "id=7&sx=1&ys=43"};
    for (const char* query : queries) {
        const Reply reply = get(port_, std::string("/count/count.asp?") + query);
        EXPECT_EQ(reply.status, 200) << query;
        EXPECT_FALSE(reply.body.empty()) << query;
        EXPECT_EQ(host_->read_line(5000), std::string("counter hit: ") + query);
    }
    EXPECT_EQ(host_->read_line(100), std::nullopt) << "one line per hit";

    host_->send_signal(SIGTERM);
    EXPECT_EQ(host_->wait_exit(5000), 0);
    EXPECT_NE(log().find("stopped"), std::string::npos) << log();
}

} // namespace
