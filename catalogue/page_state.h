#pragma once

#include "catalogue/program_state.h"
#include "platform/deal_list/deal_list.h"

namespace quvanto {

// Copies the deal list's page count, then its current page, into the program state's page fields.
// An empty list gives 0 and 0.
void read_page_state(ProgramState& state, const platform::DealList& list);

// Writes the page label of the main window from the program state, as "current/count", in four writes
// of the label's text. A writer running at the same time can leave either writer's values.
void write_page_label(const ProgramState& state);

} // namespace quvanto
