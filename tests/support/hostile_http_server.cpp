/*
 * Runs a loopback HTTP server that gives each accepted connection its own thread. The accept
 * thread hands each socket to handle, which reads up to the blank line ending the request head.
 * Paths registered through serve get a whole 200. Every other path gets the misbehaviour chosen by
 * behaviour_. The shared stopping_ flag ends every loop within about one step, and mutex_ guards
 * both the answer map and the thread list. The destructor sets stopping_ before shutting the
 * listener, and joins the accept thread before the connection threads so the list no longer grows
 * while it is walked.
 */
#include "tests/support/hostile_http_server.h"

#include "tests/support/loopback_server.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>

namespace quvanto::testing {

namespace {

// Poll timeout in milliseconds for each wait; it bounds how long any loop takes to notice
// stopping_ or a client that has gone.
constexpr int step_ms = 50;

enum class Peer {
    open,
    closed,
};

// Waits up to one step for the client; appends what it sent to `received`. Closed once it has hung up.
Peer wait_one_step(int fd, std::string& received)
{
    pollfd waiting{fd, POLLIN, 0};
    // A poll that times out or fails counts as still open, so the caller's loop simply tries
    // again.
    if (::poll(&waiting, 1, step_ms) <= 0)
        return Peer::open;
    char buffer[4096];
    // MSG_DONTWAIT keeps this from blocking; zero bytes (an orderly close) and an error both count
    // as the client having hung up.
    const ssize_t count = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (count <= 0)
        return Peer::closed;
    received.append(buffer, static_cast<std::size_t>(count));
    return Peer::open;
}

// The path of a request line, without its query.
std::string request_path(const std::string& request)
{
    // Example: for "GET /a/b?x=1 HTTP/1.1" the path starts after the first space and ends at the
    // '?', giving "/a/b"; without a query it ends at the next space.
    const std::size_t start = request.find(' ') + 1;
    return request.substr(start, request.find_first_of(" ?", start) - start);
}

bool send_all(int fd, const std::string& bytes)
{
    // A single send; true only when every byte went out in that one call, so a partial write
    // counts as failure.
    return ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

// Sends what the client takes within one step; false once it has gone.
bool send_some(int fd, const std::string& bytes)
{
    pollfd waiting{fd, POLLOUT, 0};
    // A step with no room to write still returns true, so a client that stops reading keeps the
    // loop going rather than ending it.
    if (::poll(&waiting, 1, step_ms) <= 0)
        return true;
    const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    // Only part of the chunk may go out and the rest is dropped; EAGAIN means the socket buffer is
    // full, not that the client left.
    return sent > 0 || errno == EAGAIN;
}

} // namespace

const char* describe(HostileHttpServer::Behaviour behaviour)
{
    switch (behaviour) {
    case HostileHttpServer::Behaviour::never_answers:
        return "accepts and never answers";
    case HostileHttpServer::Behaviour::drips:
        return "drips a byte every 50 ms";
    case HostileHttpServer::Behaviour::endless_body:
        return "a body that never ends";
    }
    return "";
}

HostileHttpServer::HostileHttpServer(Behaviour behaviour) : behaviour_(behaviour)
{
    // Backlog 128 lets many clients queue at once; the chosen port goes to port_, which url reads.
    listener_ = listen_on_loopback(128, port_);
    accept_thread_ = std::thread([this] { accept_connections(); });
}

HostileHttpServer::~HostileHttpServer()
{
    // Set before the shutdown, so the accept loop, woken with an error, sees it and exits instead
    // of accepting again.
    stopping_ = true;
    ::shutdown(listener_, SHUT_RDWR); // wakes the accept
    accept_thread_.join();
    ::close(listener_);
    // Not under the lock: the accept thread has ended, so nothing adds to the list now, and a connection
    // thread may still be about to take the lock to look its path up.
    for (std::thread& thread : connection_threads_)
        thread.join();
}

platform::Text HostileHttpServer::url(const platform::Text& path) const
{
    return loopback_url(port_, path);
}

void HostileHttpServer::accept_connections()
{
    while (!stopping_) {
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        // Accept errors, including the one the destructor's shutdown causes, just go back to test
        // stopping_.
        if (fd < 0)
            continue;
        ++accepted_;
        // open_ drops again only when the connection's thread has finished handle and closed the
        // socket.
        ++open_;
        // The vector is changed under the same lock the connection threads take to read
        // proper_answers_.
        std::lock_guard lock(mutex_);
        connection_threads_.emplace_back([this, fd] {
            handle(fd);
            ::close(fd);
            --open_;
        });
    }
}

void HostileHttpServer::serve(const platform::Text& path, const platform::Text& body)
{
    std::lock_guard lock(mutex_);
    // A later call for the same path replaces the body; handlers read the map under this same
    // lock.
    proper_answers_[path] = body;
}

void HostileHttpServer::handle(int fd)
{
    std::string request;
    // Reads only until the end of the request head; any body the client sends is not waited for
    // here.
    while (!stopping_ && request.find("\r\n\r\n") == std::string::npos) {
        if (wait_one_step(fd, request) == Peer::closed)
            return;
    }
    // The body is copied out so that the lock is not held while sending.
    std::optional<std::string> proper;
    {
        std::lock_guard lock(mutex_);
        if (auto it = proper_answers_.find(request_path(request)); it != proper_answers_.end())
            proper = it->second;
    }
    if (proper) {
        send_all(fd, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(proper->size()) + "\r\n\r\n" + *proper);
        return;
    }
    std::string ignored;
    switch (behaviour_) {
    case Behaviour::never_answers:
        // never_answers: drains and discards whatever the client sends until it hangs up or the
        // server stops.
        while (!stopping_ && wait_one_step(fd, ignored) == Peer::open) {
        }
        return;
    case Behaviour::drips:
        if (!send_all(fd, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n"))
            return;
        // drips: each round first waits up to one step for the client, then sends one byte, so
        // with a quiet client the pace is one byte per step.
        while (!stopping_ && wait_one_step(fd, ignored) == Peer::open && send_all(fd, "7")) {
        }
        return;
    case Behaviour::endless_body: {
        // endless_body: no Content-Length, only Connection: close, then 64 KiB of '7' per step
        // until the client goes or the server stops.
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
