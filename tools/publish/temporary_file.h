#pragma once

#include <filesystem>

namespace quvanto::publish {

// A new file beside `target`, named ".NAME.XXXXXX" in the target's folder, meant to be renamed over it.
// Until it is, it is removed when the object goes, and also when a SIGINT or SIGTERM ends the run (the
// handler removes it and lets the signal end the run as it would have). One at a time in a process; for
// a single-threaded program.
class TemporaryFile
{
public:
    explicit TemporaryFile(const std::filesystem::path& target);
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // The file open for writing, or -1 when none could be made (errno says why).
    int fd() const { return fd_; }

    // Closes the file, which tells whether the last writes reached it, and renames it over the target.
    // 0, or the errno of the step that failed.
    int close_and_rename();

private:
    std::filesystem::path target_;
    int fd_ = -1;
};

} // namespace quvanto::publish
