#include "app/start_sequence.h"

#include "app/loading_window.h"
#include "catalogue/home_list.h"
#include "catalogue/main_window_names.h"
#include "catalogue/program_state.h"
#include "catalogue/record_loading.h"
#include "platform/runtime/runtime.h"
#include "platform/system/threads.h"
#include "updates/hit_counter.h"
#include "updates/version_check.h"

namespace quvanto {

void on_main_window_created()
{
    const auto state = program_state();
    state->first_load = true;
    if (check_version_and_notice() == VersionCheckOutcome::program_ended) {
        // With no window left the message loop does not run, and the exit routine follows.
        platform::destroy_window(names::main_window);
        return;
    }
    report_start_to_hit_counter();
    // Its created event settles the compact layout before the home loader can lay out a card.
    platform::load_window(loading_window_layout());
    platform::run_thread(load_home_data);
    platform::run_thread(load_all_categories);
}

} // namespace quvanto
