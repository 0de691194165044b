#pragma once

#include "platform/text/text.h"

#include <cstddef>

// Memory of this process.
namespace platform {

// Cuts `bytes` to its first `keep` bytes where they lie, and gives the whole pages of its buffer past
// them back to the system. Unlike shrink_to_fit it copies nothing, which counts for a buffer of tens of
// megabytes; the capacity stays, but the pages given back cost no memory unless written again.
void shorten_in_place(Bytes& bytes, std::size_t keep);

// Asks for huge pages under the room `bytes` has reserved, when it is many megabytes: a buffer written
// page by page as a body arrives takes a fault for each new page, and on huge pages a data file takes a
// few hundred instead of tens of thousands. Where the system gives no huge pages it changes nothing.
void advise_huge_pages(const Bytes& bytes);

} // namespace platform
