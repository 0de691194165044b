#pragma once

#include <chrono>
#include <cstddef>

namespace quvanto::datahost {

// How long a client may take at each step and how many connections the host holds at once. A slow or
// idle client costs a socket and nothing else, and only for these times.
struct Limits
{
    // A request's whole head, counted from the connect, however slowly it trickles in.
    std::chrono::milliseconds head_deadline{10'000};
    // The next request's whole head on a kept-alive connection, counted from the last response.
    std::chrono::milliseconds keep_alive_idle{5'000};
    // Each chunk of a response must be taken by the client within this time.
    std::chrono::milliseconds write_stall{30'000};
    // After a response on a closing connection: time to read what the client still sends, so that it
    // gets the response rather than a reset.
    std::chrono::milliseconds linger{2'000};
    std::size_t max_connections = 1000;
    std::size_t max_head_bytes = 64 * 1024;
    std::size_t max_target_bytes = 8 * 1024;
};

} // namespace quvanto::datahost
