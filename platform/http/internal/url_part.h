#pragma once

// Internal to the http room: URLs as the transfer library parses them, for the plain GET's address and
// for where a redirect leads.
#include "platform/system/internal/c_handle.h"
#include "platform/text/text.h"

#include <curl/curl.h>

namespace platform::detail {

using ParsedUrl = CHandle<CURLU, curl_url_cleanup>;

// One part of a parsed URL; empty when it has none.
inline Text url_part(CURLU* url, CURLUPart part, unsigned flags = 0)
{
    char* value = nullptr;
    if (curl_url_get(url, part, &value, flags) != CURLUE_OK)
        return {};
    const CHandle<char, curl_free> owned(value);
    return Text(owned.get());
}

} // namespace platform::detail
