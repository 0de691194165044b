#pragma once

#include "platform/text/text.h"

namespace quvanto {

// The data host's base address, ending in "/": the compiled-in one unless a test has pointed it at
// its own loopback host. Any thread.
platform::Text data_host_url();
void set_data_host_url(const platform::Text& url);

} // namespace quvanto
