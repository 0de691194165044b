#pragma once

#include "platform/text/text.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <thread>

namespace quvanto::testing {

// A server on 127.0.0.1 at a free port that answers each request with a 200 whose body keeps a schedule:
// it announces `body_size` bytes and sends them in `pieces` pieces, the first at once and each next one
// `gap` later (timed from the request's arrival, so late pieces do not add up), then closes. It stops
// sending when the client hangs up. One connection at a time; stops in its destructor. The body is filler
// bytes unless the server is given one.
class PacedHttpServer
{
public:
    struct Schedule
    {
        std::size_t body_size;
        int pieces = 1;
        std::chrono::milliseconds gap{0};
    };

    explicit PacedHttpServer(Schedule schedule);
    // Sends `body` itself, in `pieces` pieces `gap` apart.
    PacedHttpServer(platform::Bytes body, int pieces, std::chrono::milliseconds gap);
    ~PacedHttpServer();
    PacedHttpServer(const PacedHttpServer&) = delete;
    PacedHttpServer& operator=(const PacedHttpServer&) = delete;

    // "http://127.0.0.1:<port>" followed by `path`.
    platform::Text url(const platform::Text& path = "/") const;
    // Answers whose body went out to its end before the client hung up.
    int whole_answers() const { return whole_answers_; }
    // Answers over, whole or cut short, their connection closed: a client that has read a whole body
    // may return before the server has counted it.
    int ended_answers() const { return ended_answers_; }

private:
    PacedHttpServer(Schedule schedule, platform::Bytes&& body);
    void serve();
    bool answer(int fd) const;

    Schedule schedule_;
    platform::Bytes body_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> whole_answers_{0};
    std::atomic<int> ended_answers_{0};
    std::thread thread_;
};

} // namespace quvanto::testing
