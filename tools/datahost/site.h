#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace quvanto::datahost {

// What the host serves and where it reports: the served folder (canonical), the hit counter's lines
// and the request log.
struct Site
{
    std::filesystem::path root;
    std::function<void(const std::string& query)> count_hit;
    std::function<void(const std::string& line)> log_request;
};

} // namespace quvanto::datahost
