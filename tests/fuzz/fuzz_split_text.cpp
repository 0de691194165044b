// split_text with arbitrary texts and separators; the pieces must put the text back together.
#include "platform/text/text_commands.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const std::string separator = input.ConsumeRandomLengthString(4);
    const std::string text = input.ConsumeRemainingBytesAsString();

    const auto pieces = platform::split_text(text, separator);
    std::string joined;
    for (std::size_t i = 0; i < pieces.size(); ++i)
        joined += (i == 0 ? "" : separator) + pieces[i];
    // Only a separator at the very end is lost, since nothing after it makes a piece.
    if (joined != text && joined + separator != text)
        std::abort();
    return 0;
}
