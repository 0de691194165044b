/*
 * Moves the deal list's paging into the program state and out to the page label.
 */
#include "catalogue/page_state.h"

#include "catalogue/main_window_names.h"
#include "platform/runtime/runtime.h"
#include "platform/text/text_commands.h"

namespace quvanto {

void read_page_state(ProgramState& state, const platform::DealList& list)
{
    state.page_count = list.page_count();
    state.current_page = list.current_page();
}

void write_page_label(const ProgramState& state)
{
    platform::Control label = platform::control(names::main_window, names::page_label);
    // The last two writes append to the caption read back, so page 2 of 5 builds "", "2", "2/" and
    // "2/5".
    label.set_caption({});
    label.set_caption(platform::to_text(state.current_page.load()));
    label.set_caption(label.caption() + "/");
    label.set_caption(label.caption() + platform::to_text(state.page_count.load()));
}

} // namespace quvanto
