#include "catalogue/program_state.h"

#include <mutex>

namespace quvanto {

namespace {
std::mutex state_mutex;
std::shared_ptr<ProgramState> current_state;
} // namespace

std::shared_ptr<ProgramState> program_state()
{
    std::lock_guard lock(state_mutex);
    return current_state;
}

void set_program_state(std::shared_ptr<ProgramState> state)
{
    {
        std::lock_guard lock(state_mutex);
        current_state.swap(state);
    }
    // `state` now holds the previous one: freed here, or by the last worker still holding it.
}

} // namespace quvanto
