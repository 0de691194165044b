#include "tests/support/hostile_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace quvanto::testing {

namespace {

constexpr int step_ms = 50;

enum class Peer {
    open,
    closed,
};

// Waits up to one step for the client; reads and drops what it sent. Closed once it has hung up.
Peer wait_one_step(int fd)
{
    pollfd waiting{fd, POLLIN, 0};
    if (::poll(&waiting, 1, step_ms) <= 0)
        return Peer::open;
    char buffer[4096];
    return ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT) > 0 ? Peer::open : Peer::closed;
}

bool send_all(int fd, const std::string& bytes)
{
    return ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

// Sends what the client takes within one step; false once it has gone.
bool send_some(int fd, const std::string& bytes)
{
    pollfd waiting{fd, POLLOUT, 0};
    if (::poll(&waiting, 1, step_ms) <= 0)
        return true;
    const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    return sent > 0 || errno == EAGAIN;
}

} // namespace

HostileHttpServer::HostileHttpServer(Behaviour behaviour) : behaviour_(behaviour)
{
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length);
    ::listen(listener_, 128);
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    accept_thread_ = std::thread([this] { accept_connections(); });
}

HostileHttpServer::~HostileHttpServer()
{
    stopping_ = true;
    ::shutdown(listener_, SHUT_RDWR); // wakes the accept
    accept_thread_.join();
    ::close(listener_);
    std::lock_guard lock(mutex_);
    for (std::thread& thread : connection_threads_)
        thread.join();
}

platform::Text HostileHttpServer::url(const platform::Text& path) const
{
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void HostileHttpServer::accept_connections()
{
    while (!stopping_) {
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        ++accepted_;
        ++open_;
        std::lock_guard lock(mutex_);
        connection_threads_.emplace_back([this, fd] {
            serve(fd);
            ::close(fd);
            --open_;
        });
    }
}

void HostileHttpServer::serve(int fd)
{
    switch (behaviour_) {
    case Behaviour::never_answers:
        while (!stopping_ && wait_one_step(fd) == Peer::open) {
        }
        return;
    case Behaviour::drips:
        if (!send_all(fd, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n"))
            return;
        while (!stopping_ && wait_one_step(fd) == Peer::open && send_all(fd, "7")) {
        }
        return;
    case Behaviour::endless_body: {
        const std::string chunk(64 * 1024, '7');
        if (!send_all(fd, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n"))
            return;
        while (!stopping_ && send_some(fd, chunk)) {
        }
        return;
    }
    }
}

} // namespace quvanto::testing
