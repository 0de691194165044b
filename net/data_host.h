#pragma once

#include "platform/text/text.h"

namespace quvanto {

// The addresses of the hosts the program talks to: the compiled-in ones unless a test has pointed them
// at its own loopback hosts. Any thread.

// The data host's base address, ending in "/".
platform::Text data_host_url();
void set_data_host_url(const platform::Text& url);

// The hit-counter page.
platform::Text counter_url();
void set_counter_url(const platform::Text& url);

} // namespace quvanto
