// text_between with arbitrary texts, markers (the quote tag included), start positions and case flag.
#include "net/text_between.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const int from = input.ConsumeIntegral<int>();
    const bool ignore_case = input.ConsumeBool();
    // "#" followed by the GBK bytes of the quote tag, so the substitution is reached often.
    const std::string quote_tag = "#\xD2\xFD\xBA\xC5";
    std::string start = input.ConsumeRandomLengthString(16);
    if (input.ConsumeBool())
        start += quote_tag;
    const std::string end = input.ConsumeRandomLengthString(16);
    const std::string text = input.ConsumeRemainingBytesAsString();

    const std::string value = quvanto::text_between(text, start, end, from, ignore_case);
    // The value is always a run of the text's own bytes.
    if (!value.empty() && text.find(value) == std::string::npos)
        std::abort();
    return 0;
}
