#pragma once

// Internal to platform, Qt-free: the seam through which tests cap every request's time limit
// (platform/testing re-exports it).
#include <chrono>
#include <optional>

namespace platform::detail {

// Caps every request's time limit; nullopt gives each request its own limit again. Any thread.
void cap_request_time_limits(std::optional<std::chrono::milliseconds> cap);

} // namespace platform::detail
