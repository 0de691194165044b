#pragma once

namespace quvanto {

// Reports this start to the hit counter: one plain GET of the counter page, on the calling thread.
// The reply is dropped and a failure goes unnoticed.
void report_start_to_hit_counter();

} // namespace quvanto
