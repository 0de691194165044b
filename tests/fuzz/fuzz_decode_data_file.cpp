// Data-file decoding: arbitrary texts, with and without a valid check tail, and the round trip.
#include "net/data_file.h"

#include <build_settings.h>
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const bool add_tail = input.ConsumeBool();
    const std::string text = input.ConsumeRemainingBytesAsString();
    const std::string key = build_settings::data_file_key;

    // With the tail the body is decoded, so the digit rule meets every byte value.
    const std::string file = add_tail ? text + quvanto::data_file_check_tail(key) : text;
    const std::string decoded = quvanto::decode_data_file(file, key);
    if (decoded.size() > (file.size() + 1) / 2)
        std::abort();

    // A payload survives encoding up to its first zero byte.
    const std::string payload = text.substr(0, text.find('\0'));
    if (quvanto::decode_data_file(quvanto::encode_data_file(text, key), key) != payload)
        std::abort();

    quvanto::hex_to_int64(text);
    return 0;
}
