#include "net/data_host.h"

#include <build_settings.h>

#include <mutex>

namespace quvanto {

namespace {

struct HostUrl
{
    std::mutex mutex;
    platform::Text url = build_settings::data_host_url;
};

HostUrl& host()
{
    static HostUrl instance;
    return instance;
}

} // namespace

platform::Text data_host_url()
{
    std::lock_guard lock(host().mutex);
    return host().url;
}

void set_data_host_url(const platform::Text& url)
{
    std::lock_guard lock(host().mutex);
    host().url = url;
}

} // namespace quvanto
