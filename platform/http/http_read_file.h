#pragma once

#include "platform/http/http_client.h"
#include "platform/text/text.h"

namespace platform {

// The runtime's plain GET: HTTP/1.0 with the agent "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)".
// Returns the body, empty on failure (past `limits` included). http and https only. Any thread.
Bytes http_read_file(const Text& url, const TransferLimits& limits);

} // namespace platform
