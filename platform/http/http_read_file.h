#pragma once

#include "platform/text/text.h"

namespace platform {

// The runtime's plain GET: HTTP/1.0 with the agent "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)".
// Returns the body, empty on failure. http and https only; bounded by time-outs. Any thread.
Bytes http_read_file(const Text& url);

} // namespace platform
