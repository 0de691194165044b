#include "app/program.h"

#include "app/main_window_layout.h"
#include "catalogue/program_state.h"
#include "platform/runtime/runtime.h"
#include "platform/system/threads.h"

#include <memory>

namespace quvanto {

int program_main()
{
    init_program_state();
    platform::register_exit_routine(release_program_state);
    start_routine();
    // The created event runs the whole start sequence inside this load.
    platform::load_window(main_window_layout());
    platform::run_message_loop();
    return 0;
}

void init_program_state()
{
    // Every list starts empty and the picture store is constructed with the state.
    set_program_state(std::make_shared<ProgramState>());
}

void release_program_state()
{
    platform::request_worker_stop();
    set_program_state(nullptr);
}

int start_routine()
{
    start_routine_body();
    return 0;
}

void start_routine_body() {}

} // namespace quvanto
