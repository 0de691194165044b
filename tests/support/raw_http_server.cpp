/*
 * Runs a loopback HTTP server for tests on a thread of its own. The constructor binds the listener
 * and starts serve(), which takes one connection at a time, reads a request through read_request
 * and records it under mutex_. It then writes the fixed response in two sends, so the count of
 * short responses can be read between them. The destructor sets stopping_ and shuts the listener
 * so that accept returns, then joins the thread.
 */
#include "tests/support/raw_http_server.h"

#include "tests/support/loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace quvanto::testing {

RawHttpServer::RawHttpServer(platform::Text response) : response_(std::move(response))
{
    listener_ = listen_on_loopback(8, port_);
    thread_ = std::thread([this] { serve(); });
}

RawHttpServer::~RawHttpServer()
{
    stopping_ = true;
    ::shutdown(listener_, SHUT_RDWR); // wakes the accept
    // Joined before the close, so serve never calls accept on a descriptor number that is already
    // closed.
    thread_.join();
    ::close(listener_);
}

void RawHttpServer::serve()
{
    while (!stopping_) {
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        // Once the listener is shut down accept fails, and the loop ends at its next check of
        // stopping_.
        if (fd < 0)
            continue;
        timeval limit{5, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        platform::Text request = read_request(fd);
        if (!request.empty()) {
            {
                std::lock_guard lock(mutex_);
                requests_.push_back(std::move(request));
            }
            send_response(fd);
        }
        ::shutdown(fd, SHUT_WR);
        ::close(fd);
    }
}

void RawHttpServer::send_response(int fd)
{
    if (response_.empty())
        return;
    // For a one-byte response this is 0, and the first send writes nothing before the count rises.
    const std::size_t all_but_last = response_.size() - 1;
    if (::send(fd, response_.data(), all_but_last, MSG_NOSIGNAL) != static_cast<ssize_t>(all_but_last))
        return;
    ++short_of_last_byte_;
    ::send(fd, response_.data() + all_but_last, 1, MSG_NOSIGNAL);
}

platform::Text RawHttpServer::url(const platform::Text& path) const
{
    return loopback_url(port_, path);
}

std::vector<platform::Text> RawHttpServer::requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

} // namespace quvanto::testing
