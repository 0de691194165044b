// stalled_lookups.so, preloaded into a program (LD_PRELOAD): a name lookup (getaddrinfo) of a name ending
// in ".stall.test" never returns, as under a resolver that never answers; a name ending in ".ok.test" answers
// at once with 127.0.0.1, so that a program can be built to reach a loopback host by a name; a numeric-only
// lookup (AI_NUMERICHOST) and every other name go to the real getaddrinfo. Each stalled or answered test name
// is appended as a line to the file $STALLED_LOOKUPS_LOG when it is set, so that a script can see that the
// program's lookups reach this one and count the stalled ones, every one of which stays in flight.

#include <dlfcn.h>
#include <fcntl.h>
#include <netdb.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view stalled_suffix = ".stall.test";
constexpr std::string_view loopback_suffix = ".ok.test";

void note_lookup(const char* name)
{
    const char* log = std::getenv("STALLED_LOOKUPS_LOG");
    if (!log)
        return;
    const int fd = ::open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    // One write a line, so that lines of lookups on several threads do not interleave.
    const std::string line = std::string(name) + '\n';
    (void)!::write(fd, line.data(), line.size());
    ::close(fd);
}

} // namespace

extern "C" int getaddrinfo(const char* name, const char* service, const addrinfo* hints, addrinfo** found)
{
    // A numeric-only lookup never asks a resolver, so it answers at once, as the system's does.
    const bool numeric_only = hints && (hints->ai_flags & AI_NUMERICHOST);
    using Lookup = int (*)(const char*, const char*, const addrinfo*, addrinfo**);
    static const auto real_lookup = reinterpret_cast<Lookup>(::dlsym(RTLD_NEXT, "getaddrinfo"));
    if (name && !numeric_only && std::string_view(name).ends_with(stalled_suffix)) {
        note_lookup(name);
        for (;;)
            ::pause();
    }
    if (name && !numeric_only && std::string_view(name).ends_with(loopback_suffix)) {
        note_lookup(name);
        return real_lookup("127.0.0.1", service, hints, found);
    }
    return real_lookup(name, service, hints, found);
}
