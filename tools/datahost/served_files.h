#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quvanto::datahost {

// The request target's path with its %XX escapes decoded; nothing when an escape is malformed.
std::optional<std::string> percent_decode(std::string_view encoded);

// Maps a decoded request path to a regular file inside root (itself canonical). Anything that could
// leave root is refused: "..", absolute paths, and symlinks whose target lies outside.
std::optional<std::filesystem::path> resolve_file(const std::filesystem::path& root, const std::string& request_path);

// The Content-Type of a served file, by its extension.
std::string content_type(const std::filesystem::path& file);

} // namespace quvanto::datahost
