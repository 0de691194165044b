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

    // What replace_target did.
    enum class Outcome {
        // The target holds the new content, on disk: after a power cut it is the new file.
        replaced,
        // The target holds the new content, but the folder could not be flushed after the rename (it could
        // not be opened to be flushed, or flushing it failed), so a power cut may still bring back the old
        // file. `error` says why.
        replaced_folder_not_flushed,
        // The target is as it was; `error` says why.
        failed,
    };
    struct Result
    {
        Outcome outcome = Outcome::replaced;
        int error = 0;
    };

    // Flushes the file to disk, closes it (which tells whether the last writes reached it), renames it
    // over the target and flushes the folder, so that after a power cut the target is the old file or
    // the new one, never an empty one.
    Result replace_target();

private:
    std::filesystem::path target_;
    // Opened before the file is made. A folder the user may write but not read (a drop box) cannot be
    // opened to be flushed: the file is still written there, and `folder_error_` keeps why.
    FileDescriptor folder_;
    int folder_error_ = 0;
    FileDescriptor file_;
};

} // namespace quvanto::publish
