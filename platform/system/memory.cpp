#include "platform/system/memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace platform {

namespace {

// The whole pages of the process that lie within [begin, end): their start and length, 0 for none.
struct PageRange
{
    std::uintptr_t start = 0;
    std::size_t length = 0;
};

PageRange whole_pages(std::uintptr_t begin, std::uintptr_t end)
{
    static const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const std::uintptr_t first = (begin + page - 1) / page * page;
    const std::uintptr_t last = end / page * page;
    return last > first ? PageRange{first, last - first} : PageRange{};
}

void advise(PageRange pages, int advice)
{
    if (pages.length > 0)
        madvise(reinterpret_cast<void*>(pages.start), pages.length, advice);
}

} // namespace

void shorten_in_place(Bytes& bytes, std::size_t keep)
{
    if (keep >= bytes.size())
        return;
    bytes.resize(keep);
    // Only pages that hold nothing kept, and nothing past the buffer's own end.
    const auto buffer = reinterpret_cast<std::uintptr_t>(bytes.data());
    advise(whole_pages(buffer + keep, buffer + bytes.capacity()), MADV_DONTNEED);
}

void advise_huge_pages(const Bytes& bytes)
{
    constexpr std::size_t worth_it = 8 << 20;
    if (bytes.capacity() < worth_it)
        return;
    const auto buffer = reinterpret_cast<std::uintptr_t>(bytes.data());
    advise(whole_pages(buffer, buffer + bytes.capacity()), MADV_HUGEPAGE);
}

} // namespace platform
