#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace quvanto::publish {

// Writes the pieces that `next_piece` hands out, in order, until it hands out an empty one, to `path`:
// "-" is standard output; a device or a pipe (also behind a symbolic link) is written through in place;
// a regular file, a new one, or the file a symbolic link leads to is replaced atomically through a
// temporary file in its own folder, so a link stays a link. The new file keeps the old one's mode, and
// its owner and group as far as this user may set them; a new file is 0644 less the umask. It is on disk
// before the rename, and the rename after it. Returns the reason of a failure, else empty; a failed
// replacement leaves the old file and no temporary file behind.
std::string write_output(const std::string& path, const std::function<std::string_view()>& next_piece);

} // namespace quvanto::publish
