#include "tests/support/raw_http_server.h"

#include "platform/text/text_commands.h"
#include "tests/support/loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

namespace quvanto::testing {

namespace {

// The request's header block and as much body as its Content-Length announces.
platform::Text read_request(int fd)
{
    platform::Text request;
    std::size_t wanted = 0;
    char buffer[4096];
    while (true) {
        const std::size_t end = request.find("\r\n\r\n");
        if (end != platform::Text::npos) {
            if (wanted == 0) {
                const int length_at = platform::find_text(request, "\r\nContent-Length:", 1, true);
                const std::size_t body = length_at > 0 && static_cast<std::size_t>(length_at) < end
                                             ? std::strtoul(request.c_str() + length_at + 16, nullptr, 10)
                                             : 0;
                wanted = end + 4 + body;
            }
            if (request.size() >= wanted)
                return request;
        }
        const ssize_t count = ::recv(fd, buffer, sizeof buffer, 0);
        if (count <= 0)
            return request;
        request.append(buffer, static_cast<std::size_t>(count));
    }
}

} // namespace

RawHttpServer::RawHttpServer(platform::Text response) : response_(std::move(response))
{
    listener_ = listen_on_loopback(8, port_);
    thread_ = std::thread([this] { serve(); });
}

RawHttpServer::~RawHttpServer()
{
    stopping_ = true;
    ::shutdown(listener_, SHUT_RDWR); // wakes the accept
    thread_.join();
    ::close(listener_);
}

void RawHttpServer::serve()
{
    while (!stopping_) {
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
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
            ::send(fd, response_.data(), response_.size(), MSG_NOSIGNAL);
        }
        ::shutdown(fd, SHUT_WR);
        ::close(fd);
    }
}

platform::Text RawHttpServer::url(const platform::Text& path) const
{
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<platform::Text> RawHttpServer::requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

} // namespace quvanto::testing
