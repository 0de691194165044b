#include "updates/hit_counter.h"

#include "net/request_limits.h"
#include "platform/http_read_file.h"
#include "platform/text_commands.h"

#include <build_settings.h>

#include <mutex>

namespace quvanto {

namespace {

struct CounterUrl
{
    std::mutex mutex;
    platform::Text url = build_settings::counter_url;
};

CounterUrl& counter()
{
    static CounterUrl instance;
    return instance;
}

} // namespace

void report_start_to_hit_counter()
{
    [[maybe_unused]] const auto reply =
        platform::to_text(platform::http_read_file(counter_url(), request_limits::start_up));
}

platform::Text counter_url()
{
    std::lock_guard lock(counter().mutex);
    return counter().url;
}

void set_counter_url(const platform::Text& url)
{
    std::lock_guard lock(counter().mutex);
    counter().url = url;
}

} // namespace quvanto
