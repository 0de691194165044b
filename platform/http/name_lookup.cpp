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
    std::condition_variable place_given_back;
    // Lookups in progress by name. A request for a name already being looked up waits for that lookup,
    // so a resolver that does not answer holds one thread per name, however many requests give up on it.
    std::map<Text, std::shared_ptr<PendingLookup>> in_progress;
    // Lookup threads still running, given up on or not, by the room of the place they hold.
    int shared_held = 0;
    int own_hosts_held = 0;
    std::shared_ptr<const NameLookup> replacement;
};

Lookups& lookups()
{
    static Lookups& shared = *new Lookups;
    return shared;
}

// The room of a place free for a lookup of `room`: the kept ones first, so that the program's own hosts
// leave the shared ones to others while they can. Under the lock.
std::optional<LookupRoom> free_place(const Lookups& shared, LookupRoom room)
{
    if (room == LookupRoom::own_hosts && shared.own_hosts_held < own_hosts_lookup_places)
        return LookupRoom::own_hosts;
    if (shared.shared_held < shared_lookup_places)
        return LookupRoom::shared;
    return std::nullopt;
}

int& held(Lookups& shared, LookupRoom place)
{
    return place == LookupRoom::own_hosts ? shared.own_hosts_held : shared.shared_held;
}

// A lookup's place, held by its thread from its start: however the lookup ends, an exception included,
// the place is given back, the name leaves the table and the callers waiting for it get an answer
// (nothing unless the lookup found addresses).
class HeldPlace
{
public:
    HeldPlace(Text host, std::shared_ptr<PendingLookup> pending, LookupRoom place) noexcept
        : host_(std::move(host)), pending_(std::move(pending)), place_(place)
    {
    }
    HeldPlace(const HeldPlace&) = delete;
    HeldPlace& operator=(const HeldPlace&) = delete;

    ~HeldPlace()
    {
        {
            Lookups& shared = lookups();
            const std::lock_guard lock(shared.mutex);
            if (const auto found = shared.in_progress.find(host_);
                found != shared.in_progress.end() && found->second == pending_)
                shared.in_progress.erase(found);
            --held(shared, place_);
            shared.place_given_back.notify_all();
        }
        const std::lock_guard answer(pending_->mutex);
        pending_->addresses = std::move(addresses_);
        pending_->answered = true;
        pending_->answered_changed.notify_all();
    }

    const Text& host() const { return host_; }
    void found(std::vector<Text> addresses) noexcept { addresses_ = std::move(addresses); }

private:
    Text host_;
    std::shared_ptr<PendingLookup> pending_;
    LookupRoom place_;
    std::vector<Text> addresses_;
};

// A lookup of `host` started on a thread of its own in `place`; null when no thread could be started, and
// then the place is free again. Under the lock, with `place` free.
std::shared_ptr<PendingLookup> start_lookup(Lookups& shared, const Text& host, LookupRoom place)
{
    auto pending = std::make_shared<PendingLookup>();
    const auto entry = shared.in_progress.emplace(host, pending).first;
    ++held(shared, place);
    bool started = false;
    try {
        started = run_thread([pending, host, place, stand_in = shared.replacement]() mutable noexcept {
            HeldPlace lookup(std::move(host), std::move(pending), place);
            try {
                lookup.found(resolve(lookup.host(), stand_in));
            } catch (...) {
                // Nothing found: the place's end answers the callers.
            }
        });
    } catch (...) {
        // The routine could not be copied for the thread: no thread, as when none could be started.
    }
    if (started)
        return pending;
    shared.in_progress.erase(entry);
    --held(shared, place);
    return nullptr;
}

// The lookup of `host` in progress, or a new one started once a place that `room` may take is free; null
// when `deadline` passes or `give_up` returns true first, or when no thread could be started.
std::shared_ptr<PendingLookup> join_or_start(const Text& host, LookupRoom room, Clock::time_point deadline,
                                             const std::function<bool()>& give_up)
{
    Lookups& shared = lookups();
    for (;;) {
        // Asked without the lock, which every lookup's start and end takes: a slow check holds up no one.
        if (give_up() || Clock::now() >= deadline)
            return nullptr;
        std::unique_lock lock(shared.mutex);
        if (const auto found = shared.in_progress.find(host); found != shared.in_progress.end())
            return found->second;
        if (const std::optional<LookupRoom> place = free_place(shared, room))
            return start_lookup(shared, host, *place);
        shared.place_given_back.wait_until(lock, std::min(deadline, Clock::now() + check_interval));
    }
}

} // namespace

std::vector<Text> look_up_host(const Text& host, LookupRoom room, Clock::time_point deadline,
                               const std::function<bool()>& give_up)
{
    if (std::vector<Text> numeric = addresses_of(host, AI_NUMERICHOST); !numeric.empty())
        return numeric;

    const std::shared_ptr<PendingLookup> pending = join_or_start(host, room, deadline, give_up);
    if (!pending)
        return {};
    for (;;) {
        {
            std::unique_lock lock(pending->mutex);
            if (pending->answered)
                return pending->addresses;
            pending->answered_changed.wait_until(lock, std::min(deadline, Clock::now() + check_interval));
            if (pending->answered)
                return pending->addresses;
        }
        if (give_up() || Clock::now() >= deadline)
            return {};
    }
}

void replace_name_lookup(NameLookup lookup)
{
    auto stand_in = lookup ? std::make_shared<const NameLookup>(std::move(lookup)) : nullptr;
    Lookups& shared = lookups();
    const std::lock_guard lock(shared.mutex);
    shared.replacement = std::move(stand_in);
}

} // namespace platform::detail
