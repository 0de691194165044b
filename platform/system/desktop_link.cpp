#include "platform/system/internal/desktop_link.h"

#include "platform/text/internal/utf8.h"

namespace platform::detail {

namespace {

// Bytes a browser would not take as part of one address: non-ASCII, the space, control bytes and DEL.
bool needs_escape(unsigned char byte)
{
    return byte >= 0x7F || byte <= 0x20;
}

} // namespace

std::string desktop_link(std::string_view link)
{
    // MAX_ARG_STRLEN of Linux: 32 pages of 4 KiB.
    constexpr std::size_t longest_argument = 32 * 4096;
    if (link.size() >= longest_argument)
        return {};
    constexpr char hex_digits[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : to_utf8(Text(link))) {
        const auto byte = static_cast<unsigned char>(c);
        if (!needs_escape(byte)) {
            encoded += c;
            continue;
        }
        encoded += '%';
        encoded += hex_digits[byte >> 4];
        encoded += hex_digits[byte & 0x0F];
    }
    return encoded;
}

} // namespace platform::detail
