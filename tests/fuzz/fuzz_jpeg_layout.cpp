// The JPEG header reader with arbitrary bytes: it reads no byte past the end, and what it gives is a
// layout the decode estimate can take.
#include "platform/deal_list/internal/jpeg_decode_cost.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const int drawn_width = input.ConsumeIntegral<int>();
    const int drawn_height = input.ConsumeIntegral<int>();
    const std::vector<std::uint8_t> bytes = input.ConsumeRemainingBytes<std::uint8_t>();

    const auto layout = platform::detail::read_jpeg_layout(bytes.data(), bytes.size());
    if (!layout)
        return 0;
    if (layout->width == 0 || layout->height == 0 || layout->components.empty() || layout->scans == 0)
        std::abort();
    // A readable picture always costs something to decode.
    if (platform::detail::jpeg_decode_bytes(*layout, drawn_width, drawn_height) == 0)
        std::abort();
    return 0;
}
