#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace quvanto::publish {

// What became of a write.
enum class WriteOutcome {
    written,
    // Written and renamed into place, but the folder could not be flushed after the rename (it cannot be
    // read, as a drop box, or flushing it failed): a power cut may still bring back the old file.
    written_folder_not_flushed,
    // Nothing changed: an old file is as it was, and no temporary file is left.
    failed,
};

struct WriteResult
{
    WriteOutcome outcome = WriteOutcome::written;
    // Why, for every outcome but `written`.
    std::string reason;
};

// Writes the pieces that `next_piece` hands out, in order, until it hands out an empty one, to `path`:
// "-" is standard output; a device or a pipe (also behind a symbolic link) is written through in place;
// a regular file, a new one, or the file a symbolic link leads to is replaced atomically through a
// temporary file in its own folder, so a link stays a link. The new file keeps the old one's mode, and
// its owner and group as far as this user may set them (a set-uid bit only where the owner was kept, a
// set-gid bit only where the group was), and a new file is 0644 less the umask. It is on disk before the
// rename, and the rename after it where the folder can be flushed.
WriteResult write_output(const std::string& path, const std::function<std::string_view()>& next_piece);

} // namespace quvanto::publish
