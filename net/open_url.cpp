#include "net/open_url.h"

#include "platform/system/processes.h"
#include "platform/text/text_commands.h"

namespace quvanto {

namespace {

bool is_web_link(const Text& link)
{
    const Text lower = platform::to_lower(link.substr(0, 8));
    return lower.starts_with("http://") || lower.starts_with("https://");
}

} // namespace

void open_url(const Text& link)
{
    if (is_web_link(link))
        platform::open_with_desktop(link);
}

} // namespace quvanto
