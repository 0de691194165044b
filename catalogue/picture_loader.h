#pragma once

namespace quvanto {

// Starts load_page_pictures on a runtime thread and returns at once. Any thread.
void start_picture_loader();

// Downloads the pictures of the cards on the page shown, one after another, into the picture store and
// the cards' picture elements. Stops, abandoning its download in progress, when a newer fill has emptied
// the list or a newer loader has started; sets a picture only into a card that still holds the address
// it was downloaded from.
void load_page_pictures();

} // namespace quvanto
