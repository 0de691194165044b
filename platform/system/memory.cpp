#include "platform/system/memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace platform {

void shorten_in_place(Bytes& bytes, std::size_t keep)
{
    if (keep >= bytes.size())
        return;
    bytes.resize(keep);
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto buffer = reinterpret_cast<std::uintptr_t>(bytes.data());
    // Only whole pages that hold nothing kept, and nothing past the buffer's own end.
    const std::uintptr_t first = (buffer + keep + page - 1) / page * page;
    const std::uintptr_t end = (buffer + bytes.capacity()) / page * page;
    if (end > first)
        madvise(reinterpret_cast<void*>(first), end - first, MADV_DONTNEED);
}

} // namespace platform
