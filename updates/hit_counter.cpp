#include "updates/hit_counter.h"

#include "net/request_limits.h"
#include "platform/http_read_file.h"
#include "platform/text_commands.h"

#include <build_settings.h>

namespace quvanto {

void report_start_to_hit_counter()
{
    [[maybe_unused]] const auto reply =
        platform::to_text(platform::http_read_file(build_settings::counter_url, request_limits::start_up));
}

} // namespace quvanto
