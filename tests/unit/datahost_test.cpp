#include "tests/support/child_process.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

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

int free_port()
{
    Socket probe;
    sockaddr_in address = loopback(0);
    socklen_t size = sizeof address;
    if (bind(probe.fd(), reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        getsockname(probe.fd(), reinterpret_cast<sockaddr*>(&address), &size) != 0)
        return -1;
    return ntohs(address.sin_port);
}

bool connect_to(const Socket& socket, int port)
{
    const sockaddr_in address = loopback(port);
    return connect(socket.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

// One GET with the request target sent byte for byte, as no client library would normalise it.
Reply get(int port, const std::string& target)
{
    Socket socket;
    const timeval timeout{5, 0};
    setsockopt(socket.fd(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    if (!connect_to(socket, port))
        return {};
    const std::string request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    if (send(socket.fd(), request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size()))
        return {};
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

        port_ = free_port();
        ASSERT_GT(port_, 0);
        host_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{QUVANTO_DATAHOST, "--root", root.string(), "--port", std::to_string(port_)},
            folder_.path() / "host.log");
        ASSERT_TRUE(host_->started());
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (;;) {
            Socket probe;
            if (connect_to(probe, port_))
                break;
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the data host never listened";
            ASSERT_FALSE(host_->wait_exit(0)) << "the data host ended at start";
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
