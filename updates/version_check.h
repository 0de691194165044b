#pragma once

#include "platform/text/text.h"

#include <cstddef>

namespace quvanto {

using platform::Text;

inline constexpr char current_version[] = "20161205";

// The longest shown texts kept from the version file, in bytes, far above any real one: the question box
// and the popups lay out no more, whatever the host sends. The forced-update word and the update address
// are kept whole.
namespace version_text_limits {
inline constexpr std::size_t latest_version = 256;
inline constexpr std::size_t update_notes = 4096;
inline constexpr std::size_t notice = 4096;
// A cut version equals the built-in one only if the whole one did.
static_assert(sizeof(current_version) - 1 < latest_version);
} // namespace version_text_limits

// The five fields of the version file, each the text between its tag and the next "]", the shown ones
// cut to their limits on a character boundary.
struct VersionInfo
{
    Text latest_version;
    Text update_notes;
    Text notice;
    Text forced_update;
    Text update_address;
};

VersionInfo cut_version_info(const Text& decoded_text);

enum class VersionCheckOutcome { start_goes_on, program_ended };

// Fetches the version file, shows its notice, then offers or forces a new version. A forced update
// opens the update address and answers program_ended: the caller destroys the main window and stops.
VersionCheckOutcome check_version_and_notice();

} // namespace quvanto
