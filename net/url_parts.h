#pragma once

#include "platform/text/text.h"

#include <optional>

namespace quvanto {

using platform::Text;

// The trimmed text after the first ":" of a header line; empty when there is none.
Text header_value(const Text& line);

// Options of url_host; an unset option is one the caller did not give.
struct UrlHostOptions
{
    std::optional<bool> main_domain_only;
    std::optional<bool> keep_port;
    std::optional<int> label_count;
};

// The host of a URL (scheme optional) in lower case. `main_domain_only` keeps the last labels,
// `keep_port` keeps a ":port", `label_count` switches to counting labels from the right.
Text url_host(const Text& url, const UrlHostOptions& options = {});

// The port of a URL: the number after the host's last ":", else 443 for https and 80 otherwise.
int url_port(const Text& url);

// The path and query of a URL in its own letter case, beginning with "/".
Text url_path(const Text& url);

} // namespace quvanto
