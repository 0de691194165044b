#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace quvanto::testing {

// A program run by a test: started at construction (no shell), its stdout read through a pipe line by
// line, its stderr written to a file. Every wait is bounded. The destructor kills and reaps a child
// that is still running.
class ChildProcess
{
public:
    ChildProcess(const std::vector<std::string>& arguments, const std::filesystem::path& stderr_file);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }

    // The next line of stdout without its line end; nothing when none is complete within timeout_ms.
    std::optional<std::string> read_line(int timeout_ms);

    void send_signal(int signal_number) const;

    // The exit status, or 128 + the signal that ended it; nothing when it still runs after timeout_ms.
    std::optional<int> wait_exit(int timeout_ms);

private:
    pid_t pid_ = -1;
    int stdout_fd_ = -1;
    std::string buffered_;
    std::optional<int> exit_status_;
};

} // namespace quvanto::testing
