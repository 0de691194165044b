/*
 * Runs a test's child program with posix_spawn. Its stdout goes to a pipe that read_line splits
 * into lines, and its stderr goes to a truncated file. Once wait_exit has reaped the child,
 * exit_status_ is set, and after that neither send_signal nor the destructor sends the child a
 * signal.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

extern char** environ;

namespace quvanto::testing {

namespace {

using Clock = std::chrono::steady_clock;

int remaining_ms(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // Clamped at 0 because a negative timeout would make poll wait without limit.
    return left > 0 ? static_cast<int>(left) : 0;
}

} // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& arguments, const std::filesystem::path& stderr_file)
{
    int pipe_fds[2];
    // If this fails, pid_ stays -1 and started() is false. O_CLOEXEC keeps both ends out of the
    // child except through the dup2 onto stdout.
    if (pipe2(pipe_fds, O_CLOEXEC) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderr_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    // argv[0] is taken as a path, because posix_spawn does not search PATH. On failure pid_ stays
    // -1.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0)
        pid_ = pid;
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its write end, so read reports end of file once the child's stdout closes.
    close(pipe_fds[1]);
    stdout_fd_ = pipe_fds[0];
}

ChildProcess::~ChildProcess()
{
    if (pid_ > 0 && !exit_status_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (stdout_fd_ >= 0)
        close(stdout_fd_);
}

std::optional<std::string> ChildProcess::read_line(int timeout_ms)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        const auto end = buffered_.find('\n');
        // Lines already buffered are returned before any polling.
        if (end != std::string::npos) {
            std::string line = buffered_.substr(0, end);
            buffered_.erase(0, end + 1);
            return line;
        }
        pollfd ready{stdout_fd_, POLLIN, 0};
        // Each poll waits only for what is left of the whole deadline, so partial chunks cannot
        // stretch the total wait past timeout_ms.
        if (stdout_fd_ < 0 || poll(&ready, 1, remaining_ms(deadline)) <= 0)
            return std::nullopt;
        char chunk[4096];
        const ssize_t got = read(stdout_fd_, chunk, sizeof chunk);
        if (got <= 0)
            return std::nullopt;
        buffered_.append(chunk, static_cast<std::size_t>(got));
    }
}

void ChildProcess::send_signal(int signal_number) const
{
    if (pid_ > 0 && !exit_status_)
        kill(pid_, signal_number);
}

std::optional<int> ChildProcess::wait_exit(int timeout_ms)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    while (pid_ > 0 && !exit_status_) {
        int status = 0;
        // WNOHANG only checks the child and never blocks. A child killed by SIGKILL gives 128 + 9
        // = 137.
        if (waitpid(pid_, &status, WNOHANG) == pid_)
            exit_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        else if (remaining_ms(deadline) == 0)
            break;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return exit_status_;
}

} // namespace quvanto::testing
