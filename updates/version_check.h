#pragma once

#include "platform/text/text.h"

namespace quvanto {

using platform::Text;

inline constexpr char current_version[] = "20161205";

// The five fields of the version file, each the text between its tag and the next "]".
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
