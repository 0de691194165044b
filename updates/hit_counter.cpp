/*
 * Counts a program start by fetching the counter address once, within the start-up request limits.
 */
#include "updates/hit_counter.h"

#include "net/data_host.h"
#include "net/request_limits.h"
#include "platform/http/http_read_file.h"
#include "platform/text/text_commands.h"

namespace quvanto {

void report_start_to_hit_counter()
{
    // The reply is never looked at.
    [[maybe_unused]] const auto reply =
        platform::to_text(platform::http_read_file(counter_url(), request_limits::start_up));
}

} // namespace quvanto
