#include "platform/http/internal/name_lookup.h"

#include "platform/system/internal/c_handle.h"
#include "platform/system/threads.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <algorithm>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace platform::detail {

namespace {

using Clock = std::chrono::steady_clock;
using AddressInfo = CHandle<addrinfo, freeaddrinfo>;

// How often a caller waiting for a lookup or for room to start one asks whether to give up.
constexpr std::chrono::milliseconds check_interval{100};

// The addresses getaddrinfo gives for `host`, as numeric text. `flags` AI_NUMERICHOST takes numbers only.
std::vector<Text> addresses_of(const Text& host, int flags)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = flags;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0)
        return {};
    const AddressInfo owned(found);
    std::vector<Text> addresses;
    for (const addrinfo* address = owned.get(); address; address = address->ai_next) {
        char numeric[NI_MAXHOST];
        if (getnameinfo(address->ai_addr, address->ai_addrlen, numeric, sizeof numeric, nullptr, 0, NI_NUMERICHOST) ==
            0)
            addresses.emplace_back(numeric);
    }
    return addresses;
}

std::vector<Text> resolve(const Text& host, const std::shared_ptr<const NameLookup>& stand_in)
{
    if (!stand_in)
        return addresses_of(host, 0);
    const std::optional<Text> answer = (*stand_in)(host);
    return answer ? addresses_of(*answer, AI_NUMERICHOST) : std::vector<Text>{};
}

// Shared by the callers waiting for a lookup and the lookup's thread: whoever lets go last frees it.
struct PendingLookup
{
    std::mutex mutex;
    std::condition_variable answered_changed;
    bool answered = false;
    std::vector<Text> addresses;
};

// What every lookup thread and its callers share. A lookup given up on may still run while the process
// exits, and exit() destroys objects of static storage: this one is made once and never destroyed.
struct Lookups
{
    std::mutex mutex;
    std::condition_variable thread_ended;
    // Lookups in progress by name. A request for a name already being looked up waits for that lookup,
    // so a resolver that does not answer holds one thread per name, however many requests give up on it.
    std::map<Text, std::shared_ptr<PendingLookup>> in_progress;
    // Lookup threads still running, given up on or not; never more than lookup_thread_limit.
    int running = 0;
    std::shared_ptr<const NameLookup> replacement;
};

Lookups& lookups()
{
    static Lookups& shared = *new Lookups;
    return shared;
}

// The lookup of `host` in progress, or a new one started once fewer than the limit run; null when
// `deadline` passes or `give_up` returns true first, or when no thread could be started.
std::shared_ptr<PendingLookup> join_or_start(const Text& host, Clock::time_point deadline,
                                             const std::function<bool()>& give_up)
{
    Lookups& shared = lookups();
    std::unique_lock lock(shared.mutex);
    for (;;) {
        if (const auto found = shared.in_progress.find(host); found != shared.in_progress.end())
            return found->second;
        if (shared.running < lookup_thread_limit)
            break;
        if (give_up() || Clock::now() >= deadline)
            return nullptr;
        shared.thread_ended.wait_until(lock, std::min(deadline, Clock::now() + check_interval));
    }
    auto pending = std::make_shared<PendingLookup>();
    const bool started = run_thread([pending, host, stand_in = shared.replacement] {
        std::vector<Text> addresses = resolve(host, stand_in);
        {
            Lookups& now = lookups();
            const std::lock_guard names(now.mutex);
            if (const auto found = now.in_progress.find(host);
                found != now.in_progress.end() && found->second == pending)
                now.in_progress.erase(found);
            --now.running;
            now.thread_ended.notify_all();
        }
        const std::lock_guard answer(pending->mutex);
        pending->addresses = std::move(addresses);
        pending->answered = true;
        pending->answered_changed.notify_all();
    });
    if (!started)
        return nullptr;
    ++shared.running;
    shared.in_progress[host] = pending;
    return pending;
}

} // namespace

std::vector<Text> look_up_host(const Text& host, Clock::time_point deadline, const std::function<bool()>& give_up)
{
    if (std::vector<Text> numeric = addresses_of(host, AI_NUMERICHOST); !numeric.empty())
        return numeric;

    const std::shared_ptr<PendingLookup> pending = join_or_start(host, deadline, give_up);
    if (!pending)
        return {};
    std::unique_lock lock(pending->mutex);
    while (!pending->answered) {
        if (give_up() || Clock::now() >= deadline)
            return {};
        pending->answered_changed.wait_until(lock, std::min(deadline, Clock::now() + check_interval));
    }
    return pending->addresses;
}

void replace_name_lookup(NameLookup lookup)
{
    auto stand_in = lookup ? std::make_shared<const NameLookup>(std::move(lookup)) : nullptr;
    Lookups& shared = lookups();
    const std::lock_guard lock(shared.mutex);
    shared.replacement = std::move(stand_in);
}

} // namespace platform::detail
