#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace quvanto::publish {

// Writes the pieces that `next_piece` hands out, in order, until it hands out an empty one, to `path`:
// "-" is standard output; a symbolic link or anything but a regular file is written through in place;
// a regular file (or a new one) is replaced atomically through a temporary file in its folder, which
// keeps the old file's mode. Returns the reason of a failure, else empty; a failed replacement leaves
// the old file and no temporary file behind.
std::string write_output(const std::string& path, const std::function<std::string_view()>& next_piece);

} // namespace quvanto::publish
