#pragma once

// Internal to platform, Qt-free: host names looked up in a way the caller can give up on, and the seam
// through which tests stand in for the system's resolver. Every name the program connects to, a
// redirect's and a proxy's included, is looked up here: the transfer library is given addresses only and
// looks no name up itself, so every lookup thread is one of the places below.
#include "platform/http/http_client.h"
#include "platform/text/text.h"

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace platform::detail {

// Lookup threads that run at once in the whole program. A lookup takes a thread that a stalled resolver
// may hold for minutes; the program has at most a handful of requests in flight at a time (the start's
// two, the home and category loader, a picture loader, a reload), so 8 leave each of them room while
// hosts that never answer cost at most 8 threads and their stacks.
inline constexpr int lookup_thread_limit = 8;
// Of those, the places only requests of LookupRoom::own_hosts may take: the data host's and the hit
// counter's lookups run at the same time at start. Requests of LookupRoom::shared never hold more than
// the rest.
inline constexpr int own_hosts_lookup_places = 2;
inline constexpr int shared_lookup_places = lookup_thread_limit - own_hosts_lookup_places;

// The numeric addresses of `host` ("127.0.0.1", "::1"), in the order to try them; empty when the lookup
// fails, when `deadline` passes or when `give_up` returns true (asked every 100 ms, never while a lock
// of the lookups is held, so it may take locks of its own or take its time). A numeric host is its own
// answer. A name is looked up on a thread of its own, which shares with its callers only what lives until
// the process ends (the table of lookups in progress, never destroyed) or what it co-owns (its answer,
// the stand-in), so a caller that gives up leaves the lookup to end by itself. A caller that asks for a
// name whose lookup is still in progress, given up on or not, waits for that one; while every place that
// `room` may take is held, a caller for a new name waits for one of them to be given back. A lookup that
// fails in any way, by an exception too, gives its place back and answers its callers with nothing.
std::vector<Text> look_up_host(const Text& host, LookupRoom room, std::chrono::steady_clock::time_point deadline,
                               const std::function<bool()>& give_up);

// Answers for names in place of the system's resolver: a numeric address, or nullopt for a name it does
// not know. It runs on the lookup's thread and may take as long as it likes, or throw.
using NameLookup = std::function<std::optional<Text>(const Text& host)>;

// Tests: every later lookup of a name asks `lookup`; an empty one gives the system's resolver back.
// Any thread.
void replace_name_lookup(NameLookup lookup);

} // namespace platform::detail
