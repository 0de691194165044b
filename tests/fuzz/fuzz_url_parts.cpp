// The URL routines with arbitrary URLs and host options.
#include "net/url_parts.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>

// Each option is set only when a preceding byte says so, so runs also cover the defaults of
// UrlHostOptions; every byte left over becomes the URL.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    quvanto::UrlHostOptions options;
    if (input.ConsumeBool())
        options.main_domain_only = input.ConsumeBool();
    if (input.ConsumeBool())
        options.keep_port = input.ConsumeBool();
    if (input.ConsumeBool())
        options.label_count = input.ConsumeIntegral<int>();
    const std::string url = input.ConsumeRemainingBytesAsString();

    quvanto::url_host(url, options);
    quvanto::url_port(url);
    quvanto::header_value(url);
    // The one property checked is that the path starts with '/'; the other three calls are run
    // only for crashes and sanitizer reports.
    if (quvanto::url_path(url).front() != '/')
        std::abort();
    return 0;
}
