#include "tools/publish/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace quvanto::publish {

namespace {

class FileDescriptor
{
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    // Closes now, to learn whether the last writes reached the file.
    bool close()
    {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

bool write_all(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool write_pieces(int fd, const std::function<std::string_view()>& next_piece)
{
    for (std::string_view piece = next_piece(); !piece.empty(); piece = next_piece())
        if (!write_all(fd, piece))
            return false;
    return true;
}

std::string write_through(const std::string& path, const std::function<std::string_view()>& next_piece)
{
    FileDescriptor fd(open(path.c_str(), O_WRONLY | O_TRUNC | O_CREAT | O_CLOEXEC, 0644));
    if (fd.get() < 0)
        return std::strerror(errno);
    const bool ok = write_pieces(fd.get(), next_piece);
    const int error = errno;
    if (!fd.close() || !ok)
        return std::strerror(ok ? errno : error);
    return {};
}

std::string replace_atomically(const std::string& path, mode_t mode,
                               const std::function<std::string_view()>& next_piece)
{
    const std::filesystem::path target(path);
    std::string temporary = (target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path()) /
                            ("." + target.filename().string() + ".XXXXXX");
    FileDescriptor fd(mkostemp(temporary.data(), O_CLOEXEC));
    if (fd.get() < 0)
        return std::strerror(errno);
    bool ok = write_pieces(fd.get(), next_piece) && fchmod(fd.get(), mode) == 0;
    int error = errno;
    if (!fd.close() && ok) {
        ok = false;
        error = errno;
    }
    if (ok && std::rename(temporary.c_str(), path.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (ok)
        return {};
    std::remove(temporary.c_str());
    return std::strerror(error);
}

} // namespace

std::string write_output(const std::string& path, const std::function<std::string_view()>& next_piece)
{
    if (path == "-")
        return write_pieces(STDOUT_FILENO, next_piece) ? std::string() : std::strerror(errno);
    struct stat status
    {
    };
    if (lstat(path.c_str(), &status) != 0) {
        if (errno != ENOENT)
            return std::strerror(errno);
        return replace_atomically(path, 0644, next_piece);
    }
    // A link into a web root or a device such as /dev/stdout must stay what it is.
    if (!S_ISREG(status.st_mode))
        return write_through(path, next_piece);
    return replace_atomically(path, status.st_mode & 07777, next_piece);
}

} // namespace quvanto::publish
