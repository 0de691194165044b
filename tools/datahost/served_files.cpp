/*
 * Turns a request path into a file under the site root. percent_decode undoes %XX escapes.
 * resolve_file rejects paths that could leave the root and accepts only a regular file inside it.
 * content_type picks a media type from the extension.
 */
#include "tools/datahost/served_files.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace quvanto::datahost {

namespace {

int hex_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::optional<std::string> percent_decode(std::string_view encoded)
{
    std::string decoded;
    decoded.reserve(encoded.size());
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        if (encoded[i] != '%') {
            decoded.push_back(encoded[i]);
            continue;
        }
        // Two hex digits must follow '%': "%41" decodes, while "%4" at the end of the path fails.
        if (i + 2 >= encoded.size())
            return std::nullopt;
        const int high = hex_value(encoded[i + 1]);
        const int low = hex_value(encoded[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // E.g. "%41" gives 4 * 16 + 1 = 65.
        decoded.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return decoded;
}

std::optional<fs::path> resolve_file(const fs::path& root, const std::string& request_path)
{
    // Decoding can produce a NUL from "%00", which is refused here.
    if (request_path.empty() || request_path.front() != '/' || request_path.find('\0') != std::string::npos)
        return std::nullopt;
    const fs::path relative(request_path.substr(1));
    if (relative.empty() || relative.has_root_path())
        return std::nullopt;
    // Any ".." component is refused before the path touches the file system.
    if (std::any_of(relative.begin(), relative.end(), [](const fs::path& part) { return part == ".."; }))
        return std::nullopt;

    std::error_code error;
    // weakly_canonical resolves symlinks, so a link pointing outside the root fails the prefix
    // check below.
    const fs::path full = fs::weakly_canonical(root / relative, error);
    if (error)
        return std::nullopt;
    const auto [root_end, full_it] = std::mismatch(root.begin(), root.end(), full.begin(), full.end());
    // full must begin with every component of root and have at least one more, so the root itself
    // is refused; root must be in canonical form for this comparison to hold.
    if (root_end != root.end() || full_it == full.end())
        return std::nullopt;
    if (!fs::is_regular_file(full, error))
        return std::nullopt;
    return full;
}

std::string content_type(const fs::path& file)
{
    const std::string ext = file.extension().string();
    if (ext == ".html" || ext == ".htm")
        return "text/html; charset=utf-8";
    if (ext == ".jpg" || ext == ".jpeg")
        return "image/jpeg";
    if (ext == ".png")
        return "image/png";
    if (ext == ".gif")
        return "image/gif";
    // Every other extension, and a missing one, is sent as raw bytes.
    return "application/octet-stream";
}

} // namespace quvanto::datahost
