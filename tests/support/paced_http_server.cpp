/*
 * Serves one connection at a time on its own thread. serve accepts a socket and reads the request
 * with read_request. If a complete head came, answer sends a head announcing body_size, then the
 * body in pieces that start at fixed offsets from the answer's start. wait_until also detects a
 * hang-up, since any readable event ends the answer early. whole_answers_ is counted before the
 * socket is closed and ended_answers_ after it.
 */
#include "tests/support/paced_http_server.h"

#include "tests/support/loopback_server.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <utility>

namespace quvanto::testing {

namespace {

using Clock = std::chrono::steady_clock;

// Waits until `when`; false once the client has hung up (or sent anything more) in the meantime.
bool wait_until(int fd, Clock::time_point when)
{
    // Polls for the time left, at least 1 ms so a sub-millisecond remainder does not spin with a
    // zero timeout, and recomputes after each timeout.
    for (auto now = Clock::now(); now < when; now = Clock::now()) {
        pollfd waiting{fd, POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(when - now).count();
        // Any readable event, a hang-up or further data, ends the wait with false.
        if (::poll(&waiting, 1, static_cast<int>(std::max<long long>(left, 1))) > 0)
            return false;
    }
    return true;
}

// Sends the body's bytes from `from` up to `until`, filler bytes when it has none; false once the client
// has gone.
bool send_bytes(int fd, const platform::Bytes& body, std::size_t from, std::size_t until)
{
    // With no body given, the same 64 KiB of 'p' is sent again and again; each send is capped at
    // that size, which also caps reads from body.
    static const std::string filler(64 * 1024, 'p');
    while (from < until) {
        const void* bytes = body.empty() ? static_cast<const void*>(filler.data()) : body.data() + from;
        // send may write less than asked; the loop carries on from where it stopped.
        const ssize_t sent = ::send(fd, bytes, std::min(until - from, filler.size()), MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        from += static_cast<std::size_t>(sent);
    }
    return true;
}

} // namespace

PacedHttpServer::PacedHttpServer(Schedule schedule) : PacedHttpServer(schedule, {}) {}

// body.size() is read before the delegated constructor moves from body; std::move here is only a
// cast.
PacedHttpServer::PacedHttpServer(platform::Bytes body, int pieces, std::chrono::milliseconds gap)
    : PacedHttpServer(Schedule{body.size(), pieces, gap}, std::move(body))
{
}

PacedHttpServer::PacedHttpServer(Schedule schedule, platform::Bytes&& body)
    : schedule_(schedule), body_(std::move(body))
{
    // Backlog 8: further clients wait in the queue while one is being answered.
    listener_ = listen_on_loopback(8, port_);
    thread_ = std::thread([this] { serve(); });
}

PacedHttpServer::~PacedHttpServer()
{
    stopping_ = true;
    ::shutdown(listener_, SHUT_RDWR); // wakes the accept
    thread_.join();
    ::close(listener_);
}

platform::Text PacedHttpServer::url(const platform::Text& path) const
{
    return loopback_url(port_, path);
}

void PacedHttpServer::serve()
{
    while (!stopping_) {
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        // A connection whose head never completed gets no answer but still counts as ended.
        if (read_request(fd).find("\r\n\r\n") != platform::Text::npos && answer(fd))
            ++whole_answers_;
        ::close(fd);
        ++ended_answers_;
    }
}

bool PacedHttpServer::answer(int fd) const
{
    const Clock::time_point start = Clock::now();
    // Connection: close and the exact length let the client tell a whole body from a cut one.
    const std::string head =
        "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(schedule_.body_size) + "\r\nConnection: close\r\n\r\n";
    if (::send(fd, head.data(), head.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(head.size()))
        return false;
    // A pieces value below 1 counts as 1, so the whole body goes at once.
    const auto pieces = static_cast<std::size_t>(std::max(schedule_.pieces, 1));
    std::size_t sent = 0;
    for (std::size_t piece = 0; piece < pieces; ++piece) {
        // Piece k waits until start + k * gap: with gap 100 ms the pieces begin 0, 100 and 200 ms
        // after start, however long sending took.
        if (!wait_until(fd, start + static_cast<int>(piece) * schedule_.gap))
            return false;
        // Piece by piece, the last one takes what the division leaves.
        const std::size_t until = schedule_.body_size * (piece + 1) / pieces;
        if (!send_bytes(fd, body_, sent, until))
            return false;
        sent = until;
    }
    return true;
}

} // namespace quvanto::testing
