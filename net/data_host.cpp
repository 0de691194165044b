/*
 * Keeps two host addresses, each in a mutex-guarded holder made on first use from its compiled-in
 * value. Readers get a copy taken under the lock, so a concurrent set never hands them a
 * half-written text.
 */
#include "net/data_host.h"

#include <build_settings.h>

#include <mutex>

namespace quvanto {

namespace {

class HostUrl
{
public:
    explicit HostUrl(const char* compiled_in) : url_(compiled_in) {}

    platform::Text get() const
    {
        std::lock_guard lock(mutex_);
        // Returned by value, so the copy is made while the lock is held.
        return url_;
    }

    void set(const platform::Text& url)
    {
        std::lock_guard lock(mutex_);
        url_ = url;
    }

private:
    mutable std::mutex mutex_;
    platform::Text url_;
};

HostUrl& data_host()
{
    static HostUrl instance(build_settings::data_host_url);
    return instance;
}

HostUrl& counter()
{
    static HostUrl instance(build_settings::counter_url);
    return instance;
}

} // namespace

platform::Text data_host_url()
{
    return data_host().get();
}

void set_data_host_url(const platform::Text& url)
{
    data_host().set(url);
}

platform::Text counter_url()
{
    return counter().get();
}

void set_counter_url(const platform::Text& url)
{
    counter().set(url);
}

} // namespace quvanto
