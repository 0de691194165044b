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
// sending when the client hangs up. One connection at a time; stops in its destructor.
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
    ~PacedHttpServer();
    PacedHttpServer(const PacedHttpServer&) = delete;
    PacedHttpServer& operator=(const PacedHttpServer&) = delete;

    // "http://127.0.0.1:<port>" followed by `path`.
    platform::Text url(const platform::Text& path = "/") const;

private:
    void serve();
    void answer(int fd) const;

    Schedule schedule_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

} // namespace quvanto::testing
