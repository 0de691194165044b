#include "tools/publish/temporary_file.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace quvanto::publish {

namespace {

// The temporary file's path for the signal handler, which may read nothing but static memory. Written
// only while the signals are held, so the handler never sees half of a path.
char pending_path[PATH_MAX];

extern "C" void remove_pending_file(int signal_number)
{
    if (pending_path[0] != '\0')
        unlink(pending_path);
    // SA_RESETHAND has restored the default action: the signal, held until this returns, ends the run.
    raise(signal_number);
}

// An interrupt, a kill, a closed terminal or ssh session, the quit key.
constexpr int cleanup_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

void install_cleanup_handler()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    for (const int signal_number : cleanup_signals) {
        struct sigaction current
        {
        };
        // A signal the caller ignores (a background job's SIGINT) stays ignored.
        if (sigaction(signal_number, nullptr, &current) != 0 || current.sa_handler == SIG_IGN)
            continue;
        struct sigaction cleanup
        {
        };
        cleanup.sa_handler = remove_pending_file;
        cleanup.sa_flags = SA_RESETHAND;
        sigfillset(&cleanup.sa_mask);
        sigaction(signal_number, &cleanup, nullptr);
    }
}

// Holds the cleanup signals for its lifetime: the file and the handler's record of it change together.
class SignalsHeld
{
public:
    SignalsHeld()
    {
        sigset_t held;
        sigemptyset(&held);
        for (const int signal_number : cleanup_signals)
            sigaddset(&held, signal_number);
        sigprocmask(SIG_BLOCK, &held, &previous_);
    }
    ~SignalsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t previous_;
};

} // namespace

TemporaryFile::TemporaryFile(const std::filesystem::path& target) : target_(target)
{
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    const std::string name = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    if (name.size() >= sizeof pending_path) {
        errno = ENAMETOOLONG;
        return;
    }
    folder_ = FileDescriptor(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder_.get() < 0) {
        if (errno != EACCES)
            return;
        folder_error_ = errno;
    }
    install_cleanup_handler();
    const SignalsHeld held;
    std::memcpy(pending_path, name.c_str(), name.size() + 1);
    file_ = FileDescriptor(mkostemp(pending_path, O_CLOEXEC));
    if (file_.get() < 0)
        pending_path[0] = '\0';
}

TemporaryFile::~TemporaryFile()
{
    const SignalsHeld held;
    if (pending_path[0] != '\0')
        unlink(pending_path);
    pending_path[0] = '\0';
}

TemporaryFile::Result TemporaryFile::replace_target()
{
    if (fsync(file_.get()) != 0 || !file_.close())
        return {Outcome::failed, errno};
    {
        const SignalsHeld held;
        if (std::rename(pending_path, target_.c_str()) != 0)
            return {Outcome::failed, errno};
        pending_path[0] = '\0';
    }
    if (folder_.get() < 0)
        return {Outcome::replaced_folder_not_flushed, folder_error_};
    // The rename is in the folder's own data; a file system that cannot flush a folder says EINVAL.
    if (fsync(folder_.get()) != 0 && errno != EINVAL)
        return {Outcome::replaced_folder_not_flushed, errno};
    return {};
}

} // namespace quvanto::publish
