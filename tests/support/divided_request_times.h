#pragma once

#include "platform/http/internal/request_time_cap.h"

namespace quvanto::testing {

// While it lives, every time the HTTP layer keeps (each request's time limit, the connect time-out, the
// stall time) is divided by `divisor`: each kind of request keeps its own limits in a test that runs in
// seconds.
class DividedRequestTimes
{
public:
    explicit DividedRequestTimes(int divisor) { platform::detail::divide_request_times(divisor); }
    ~DividedRequestTimes() { platform::detail::divide_request_times(1); }
    DividedRequestTimes(const DividedRequestTimes&) = delete;
    DividedRequestTimes& operator=(const DividedRequestTimes&) = delete;
};

} // namespace quvanto::testing
