// merge_cookies with arbitrary sent and received cookie texts.
#include "net/cookies.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>

// Splits the fuzzer's bytes into a sent cookie text of random length and a received text made of
// the rest, then aborts whenever merge_cookies returns anything other than the sent text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    std::string old_cookies = input.ConsumeRandomLengthString(size);
    const std::string new_cookies = input.ConsumeRemainingBytesAsString();

    const std::string merged = quvanto::merge_cookies(old_cookies, new_cookies);
    if (merged != old_cookies)
        std::abort();
    return 0;
}
