#pragma once

#include "platform/text/text.h"

#include <cstddef>

// Memory of this process.
namespace platform {

// Cuts `bytes` to its first `keep` bytes where they lie, and gives the whole pages of its buffer past
// them back to the system. Unlike shrink_to_fit it copies nothing, which counts for a buffer of tens of
// megabytes; the capacity stays, but the pages given back cost no memory unless written again.
void shorten_in_place(Bytes& bytes, std::size_t keep);

} // namespace platform
