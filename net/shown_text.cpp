#include "net/shown_text.h"

#include "net/text_between.h"

namespace quvanto {

std::string_view cut_to_length(std::string_view text, std::size_t max_bytes)
{
    if (text.size() <= max_bytes)
        return text;
    std::size_t kept = 0;
    while (kept < text.size()) {
        const std::size_t character = static_cast<unsigned char>(text[kept]) >= 0x80 ? 2 : 1;
        if (kept + character > max_bytes)
            break;
        kept += character;
    }
    return text.substr(0, kept);
}

Text shown_text_between(std::string_view text, const Text& start_marker, const Text& end_marker, std::size_t max_bytes)
{
    return Text(cut_to_length(text_between_view(text, start_marker, end_marker), max_bytes));
}

} // namespace quvanto
