#include "tools/publish/output_file.h"

#include "tools/publish/file_descriptor.h"
#include "tools/publish/temporary_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

namespace quvanto::publish {

namespace {

namespace fs = std::filesystem;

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

WriteResult failure(int error)
{
    return {WriteOutcome::failed, std::strerror(error)};
}

WriteResult write_through(const fs::path& path, const std::function<std::string_view()>& next_piece)
{
    FileDescriptor fd(open(path.c_str(), O_WRONLY | O_TRUNC | O_CREAT | O_CLOEXEC, 0644));
    if (fd.get() < 0)
        return failure(errno);
    const bool ok = write_pieces(fd.get(), next_piece);
    const int error = errno;
    if (!fd.close() || !ok)
        return failure(ok ? errno : error);
    return {};
}

// A new file may be read by all, as far as the umask lets: the temporary file was made 0600 whatever the
// umask says. The umask can be read only by setting it; this program has one thread.
mode_t new_file_mode()
{
    const mode_t umask_bits = umask(0);
    umask(umask_bits);
    return 0644 & ~umask_bits;
}

// The replaced file's owner and group as far as this user may set them (a refusal leaves the user's own:
// a user who may not give a file away may still give it one of the user's own groups), then its mode,
// after the owner since a change of owner clears the set-id bits. A set-uid bit is kept only where the
// owner was, a set-gid bit only where the group was: the new file must not run as its publisher.
bool take_owner_and_mode(int fd, const struct stat& replaced)
{
    const bool owner_set = fchown(fd, replaced.st_uid, replaced.st_gid) == 0 ||
                           (errno == EPERM && fchown(fd, static_cast<uid_t>(-1), replaced.st_gid) == 0);
    if (!owner_set && errno != EPERM)
        return false;
    struct stat taken
    {
    };
    if (fstat(fd, &taken) != 0)
        return false;
    mode_t mode = replaced.st_mode & 07777;
    if (taken.st_uid != replaced.st_uid)
        mode &= ~S_ISUID;
    if (taken.st_gid != replaced.st_gid)
        mode &= ~S_ISGID;
    return fchmod(fd, mode) == 0;
}

// `replaced` is the file at `path`, if there is one.
WriteResult replace_atomically(const fs::path& path, const std::optional<struct stat>& replaced,
                               const std::function<std::string_view()>& next_piece)
{
    TemporaryFile temporary(path);
    if (temporary.fd() < 0 || !write_pieces(temporary.fd(), next_piece))
        return failure(errno);
    const bool attributes_set =
        replaced ? take_owner_and_mode(temporary.fd(), *replaced) : fchmod(temporary.fd(), new_file_mode()) == 0;
    if (!attributes_set)
        return failure(errno);
    const TemporaryFile::Result result = temporary.replace_target();
    switch (result.outcome) {
    case TemporaryFile::Outcome::replaced:
        return {};
    case TemporaryFile::Outcome::replaced_folder_not_flushed:
        return {WriteOutcome::written_folder_not_flushed, std::strerror(result.error)};
    case TemporaryFile::Outcome::failed:
        break;
    }
    return failure(result.error);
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

WriteResult write_output(const std::string& path, const std::function<std::string_view()>& next_piece)
{
    if (path == "-")
        return write_pieces(STDOUT_FILENO, next_piece) ? WriteResult() : failure(errno);
    struct stat named
    {
    };
    const bool exists = stat(path.c_str(), &named) == 0;
    if (!exists && errno != ENOENT)
        return failure(errno);
    // A device such as /dev/null or a pipe must stay what it is.
    if (exists && !S_ISREG(named.st_mode))
        return write_through(path, next_piece);
    // A link into a web root stays a link: the file it leads to is replaced.
    std::error_code error;
    const fs::path target = follow_links(path, error);
    if (error)
        return {WriteOutcome::failed, error.message()};
    if (!exists)
        return replace_atomically(target, std::nullopt, next_piece);
    struct stat found
    {
    };
    // Links the system resolves without a path to read, such as /dev/stdout's /proc/self/fd/1 for a
    // deleted file, are written through.
    if (lstat(target.c_str(), &found) != 0 || !same_file(found, named))
        return write_through(path, next_piece);
    return replace_atomically(target, named, next_piece);
}

} // namespace quvanto::publish
