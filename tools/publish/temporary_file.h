#pragma once

#include "tools/publish/file_descriptor.h"

#include <filesystem>

namespace quvanto::publish {

// A new file beside `target`, named ".NAME.XXXXXX" in the target's folder, meant to be renamed over it.
// Until it is, it is removed when the object goes, and also when a SIGINT, SIGTERM, SIGHUP or SIGQUIT
// ends the run (the handler removes it and lets the signal end the run as it would have). One at a time
// in a process; for a single-threaded program.
class TemporaryFile
{
public:
    explicit TemporaryFile(const std::filesystem::path& target);
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // The file open for writing, or -1 when none could be made (errno says why).
    int fd() const { return file_.get(); }

    // Flushes the file to disk, closes it (which tells whether the last writes reached it), renames it
    // over the target and flushes the folder, so that after a power cut the target is the old file or
    // the new one, never an empty one. 0, or the errno of the step that failed.
    int replace_target();

private:
    std::filesystem::path target_;
    // Opened before the file is made, so that a folder that cannot be flushed fails the run before
    // anything is written.
    FileDescriptor folder_;
    FileDescriptor file_;
};

} // namespace quvanto::publish
