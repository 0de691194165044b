#pragma once

namespace quvanto {

// Click handlers of 前一页按钮 and 后一页按钮 (GUI thread). Each turns the deal list's page, or tells the
// user in a popup that there is none to turn to, rewrites the page label and loads the page's pictures.
// previous_page decides from the stored PageState, next_page from the deal list itself.
void previous_page();
void next_page();

} // namespace quvanto
