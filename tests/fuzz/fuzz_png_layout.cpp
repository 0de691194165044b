// The PNG chunk reader with arbitrary bytes: it reads no byte past the end, and inflates no further than
// its limit, whatever the chunks claim.
#include "platform/deal_list/internal/png_decode_cost.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    constexpr std::uint64_t limit = 64 * 1024;
    const auto layout = platform::detail::read_png_layout(data, size, limit);
    if (layout && layout->kept_bytes > limit + 1)
        std::abort();
    return 0;
}
