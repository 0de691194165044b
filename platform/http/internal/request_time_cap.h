#pragma once

// Internal to platform, Qt-free: the seams through which tests shorten every request's time limits
// (platform/testing re-exports the cap).
#include <chrono>
#include <optional>

namespace platform::detail {

// Caps every request's time limit; nullopt gives each request its own limit again. Any thread.
void cap_request_time_limits(std::optional<std::chrono::milliseconds> cap);

// Divides every request's time limit, and the times a connection may take and a transfer may receive
// nothing, by `divisor`; 1 gives them back. Unlike the cap it keeps each kind of request's limit its
// own, so a test can tell one limit from another in seconds. Any thread.
void divide_request_times(int divisor);

} // namespace platform::detail
