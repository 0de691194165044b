/*
 * Wraps an httplib::Server that listens on its own thread. One handler serves every GET and POST
 * path: it counts the hit and answers with the Response registered for that path under mutex_, or
 * with a 404. The constructor binds first, then starts listening on thread_ and waits until the
 * server has built its worker pool. The free functions are raw-socket helpers: a refused port, a
 * listening socket, loopback URLs, and a request reader that honours Content-Length.
 */
#include "tests/support/loopback_server.h"

#include "platform/text/text_commands.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <future>

namespace quvanto::testing {

LoopbackServer::LoopbackServer() : server_(std::make_unique<httplib::Server>())
{
    auto handle = [this](const httplib::Request& request, httplib::Response& reply) {
        // The default for an unregistered path; the registered response is copied out under the
        // lock, so a concurrent serve cannot change it mid-reply.
        Response response{"not found", 404, {}, 0};
        {
            std::lock_guard lock(mutex_);
            // The path excludes the query, so hits are counted per path.
            ++hits_[request.path];
            if (auto it = responses_.find(request.path); it != responses_.end())
                response = it->second;
        }
        // The sleep happens after the lock is released, so one slow answer does not hold up other
        // requests or serve calls.
        if (response.delay_ms > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(response.delay_ms));
        reply.status = response.status;
        for (const auto& [name, value] : response.headers)
            reply.set_header(name.c_str(), value);
        reply.set_content(response.body, "application/octet-stream");
    };
    server_->Get(".*", handle);
    server_->Post(".*", handle);
    // Picks a free port and returns it; listening only starts later on thread_.
    port_ = server_->bind_to_any_port("127.0.0.1");
    // The server starts its worker threads only once it listens, on its own thread. Wait for them, so that a
    // test that counts the process's threads after this constructor counts them among those it had before.
    auto workers_started = std::make_shared<std::promise<void>>();
    // Wraps the factory the server calls when it starts listening, so the promise is fulfilled
    // just after the worker pool exists; the shared_ptr keeps the promise alive inside the copied
    // lambda.
    server_->new_task_queue = [workers_started, make_workers = server_->new_task_queue] {
        httplib::TaskQueue* const workers = make_workers();
        workers_started->set_value();
        return workers;
    };
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // Blocks until that factory has run on thread_.
    workers_started->get_future().wait();
}

LoopbackServer::~LoopbackServer()
{
    // stop makes listen_after_bind return, which lets the join finish.
    server_->stop();
    thread_.join();
}

void LoopbackServer::serve(const platform::Text& path, const platform::Text& body)
{
    // Status 200, no extra headers, no delay.
    serve(path, Response{.body = body});
}

void LoopbackServer::serve(const platform::Text& path, Response response)
{
    std::lock_guard lock(mutex_);
    // Replaces any response registered earlier for the same path.
    responses_[path] = std::move(response);
}

platform::Text LoopbackServer::url(const platform::Text& path) const
{
    return loopback_url(port_, path);
}

int LoopbackServer::hits(const platform::Text& path) const
{
    std::lock_guard lock(mutex_);
    auto it = hits_.find(path);
    // A path never requested counts 0.
    return it == hits_.end() ? 0 : it->second;
}

int closed_loopback_port()
{
    // Binding to port 0 lets the kernel choose a free port; once closed nothing listens there, so
    // a connection to it is refused unless another socket takes the port.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), length);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

platform::Text loopback_url(int port, const platform::Text& path)
{
    return "http://127.0.0.1:" + std::to_string(port) + path;
}

platform::Text read_request(int fd)
{
    platform::Text request;
    std::size_t wanted = 0;
    char buffer[4096];
    while (true) {
        const std::size_t end = request.find("\r\n\r\n");
        if (end != platform::Text::npos) {
            if (wanted == 0) {
                // Only a match before the blank line counts, so text in the body cannot supply the
                // length; with none found the body length is 0.
                const int length_at = platform::find_text(request, "\r\nContent-Length:", 1, true);
                const std::size_t body = length_at > 0 && static_cast<std::size_t>(length_at) < end
                                             ? std::strtoul(request.c_str() + length_at + 16, nullptr, 10)
                                             : 0;
                // Example: a head whose blank line starts at 100 with Content-Length 10 gives
                // wanted = 100 + 4 + 10 = 114 bytes.
                wanted = end + 4 + body;
            }
            if (request.size() >= wanted)
                return request;
        }
        const ssize_t count = ::recv(fd, buffer, sizeof buffer, 0);
        // A hang-up or an error returns what arrived so far, which may lack a complete head.
        if (count <= 0)
            return request;
        request.append(buffer, static_cast<std::size_t>(count));
    }
}

int listen_on_loopback(int backlog, int& port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // Any failing step closes the socket and returns -1, leaving port unchanged.
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(fd, backlog) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    port = ntohs(address.sin_port);
    return fd;
}

} // namespace quvanto::testing
