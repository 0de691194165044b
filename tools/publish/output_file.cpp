#include "tools/publish/output_file.h"

#include "tools/publish/temporary_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace quvanto::publish {

namespace {

namespace fs = std::filesystem;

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

std::string write_through(const fs::path& path, const std::function<std::string_view()>& next_piece)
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

std::string replace_atomically(const fs::path& path, mode_t mode, const std::function<std::string_view()>& next_piece)
{
    TemporaryFile temporary(path);
    if (temporary.fd() < 0)
        return std::strerror(errno);
    if (!write_pieces(temporary.fd(), next_piece) || fchmod(temporary.fd(), mode) != 0)
        return std::strerror(errno);
    const int error = temporary.close_and_rename();
    return error == 0 ? std::string() : std::strerror(error);
}

// The file `path` names once its symbolic links are read, which need not exist yet (a dangling link
// names the file to make). Each link is read against the real folder it lies in, as the system reads it.
fs::path follow_links(fs::path path, std::error_code& error)
{
    // As many links as the system follows in one lookup.
    constexpr int most_links = 40;
    for (int links = 0;; ++links) {
        struct stat status
        {
        };
        if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            return path;
        if (links == most_links) {
            error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
            return {};
        }
        const fs::path folder = fs::canonical(path.has_parent_path() ? path.parent_path() : ".", error);
        const fs::path next = error ? fs::path() : fs::read_symlink(path, error);
        if (error)
            return {};
        path = folder / next;
    }
}

bool same_file(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

std::string write_output(const std::string& path, const std::function<std::string_view()>& next_piece)
{
    if (path == "-")
        return write_pieces(STDOUT_FILENO, next_piece) ? std::string() : std::strerror(errno);
    struct stat named
    {
    };
    const bool exists = stat(path.c_str(), &named) == 0;
    if (!exists && errno != ENOENT)
        return std::strerror(errno);
    // A device such as /dev/null or a pipe must stay what it is.
    if (exists && !S_ISREG(named.st_mode))
        return write_through(path, next_piece);
    // A link into a web root stays a link: the file it leads to is replaced.
    std::error_code error;
    const fs::path target = follow_links(path, error);
    if (error)
        return error.message();
    if (!exists)
        return replace_atomically(target, 0644, next_piece);
    struct stat found
    {
    };
    // Links the system resolves without a path to read, such as /dev/stdout's /proc/self/fd/1 for a
    // deleted file, are written through.
    if (lstat(target.c_str(), &found) != 0 || !same_file(found, named))
        return write_through(path, next_piece);
    return replace_atomically(target, named.st_mode & 07777, next_piece);
}

} // namespace quvanto::publish
