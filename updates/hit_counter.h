#pragma once

#include "platform/text.h"

namespace quvanto {

// Reports this start to the hit counter: one plain GET of the counter page, on the calling thread.
// The reply is dropped and a failure goes unnoticed.
void report_start_to_hit_counter();

// The hit counter's address: the compiled-in one unless a test has pointed it at its own loopback
// host. Any thread.
platform::Text counter_url();
void set_counter_url(const platform::Text& url);

} // namespace quvanto
