#pragma once

#include "platform/http/http_client.h"

#include <chrono>
#include <cstddef>

// The time and size limits of the program's requests. The start waits for the version file and the hit
// counter one after the other, so together they stay well under 30 s whatever the hosts do.
namespace quvanto::request_limits {

inline constexpr std::size_t megabyte = std::size_t{1} << 20;

// The version file and the hit counter: small replies the start waits for. The program's own hosts, so
// their lookups never wait for picture hosts'.
inline constexpr platform::TransferLimits start_up{std::chrono::seconds{12}, 1 * megabyte,
                                                   platform::LookupRoom::own_hosts};
// The home file and the category files: a file of 100,000 records is about 57 MB.
inline constexpr platform::TransferLimits data_file{std::chrono::seconds{180}, 256 * megabyte,
                                                    platform::LookupRoom::own_hosts};
// Records in one home or category file. Each record becomes a card, so a file with more than a deal list
// holds is refused like one past its size limit: the catalogue checks that this is the deal list's card
// limit. A real record takes about 570 bytes of file: a real file within the size limit holds fewer than
// 500,000.
inline constexpr std::size_t data_file_record_limit = 500'000;
// A card's picture.
inline constexpr platform::TransferLimits picture{std::chrono::seconds{30}, 16 * megabyte,
                                                  platform::LookupRoom::shared};

// The start waits for the version file and then the hit counter before its first window.
static_assert(2 * start_up.time_limit <= std::chrono::seconds(25), "a window must be up within 30 s of start");

} // namespace quvanto::request_limits
