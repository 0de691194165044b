#include "net/open_url.h"

#include "platform/system/processes.h"
#include "platform/text/text_commands.h"

namespace quvanto {

namespace {

bool is_web_link(std::string_view link)
{
    const Text lower = platform::to_lower(Text(link.substr(0, 8)));
    return lower.starts_with("http://") || lower.starts_with("https://");
}

} // namespace

void open_url(std::string_view link)
{
    // Links from data files may carry blanks around them; the opener gets the bare address.
    const std::string_view trimmed = platform::trim_spaces_view(link);
    if (is_web_link(trimmed))
        platform::open_with_desktop(trimmed);
}

} // namespace quvanto
