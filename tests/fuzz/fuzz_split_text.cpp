// split_text with arbitrary texts and separators; the pieces must put the text back together, and a
// one-byte separator cuts exactly at the characters that are it (a byte of 0x80 and up leads a pair).
#include "platform/text/text_commands.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <vector>

namespace {

// split_text by walking the characters one by one.
std::vector<std::string> split_by_walking(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); i += static_cast<unsigned char>(text[i]) >= 0x80 ? 2 : 1) {
        if (text[i] == separator) {
            pieces.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    if (start < text.size())
        pieces.push_back(text.substr(start));
    return pieces;
}

} // namespace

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
    if (separator.size() == 1 && static_cast<unsigned char>(separator[0]) < 0x80 &&
        pieces != split_by_walking(text, separator[0]))
        std::abort();
    return 0;
}
