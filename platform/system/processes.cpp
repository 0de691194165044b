#include "platform/system/processes.h"

#include "platform/system/internal/desktop_link.h"

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <system_error>
#include <thread>

extern char** environ;

namespace platform {

int current_process_id()
{
    return static_cast<int>(getpid());
}

void end_process(int exit_code)
{
    std::fflush(nullptr);
    _exit(exit_code);
}

bool terminate_process(int process_id)
{
    if (process_id == current_process_id())
        end_process(0);
    // Ids of 0 and below name process groups, never one process.
    if (process_id <= 0)
        return false;
    return kill(process_id, SIGKILL) == 0;
}

bool open_with_desktop(std::string_view link)
{
    // The link is one argv entry of the opener, so no shell ever reads it; the desktop reads it as UTF-8.
    char program[] = "xdg-open";
    std::string argument = detail::desktop_link(link);
    if (argument.empty())
        return false;
    char* argv[] = {program, argument.data(), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, program, nullptr, nullptr, argv, environ) != 0)
        return false;
    // Reap the opener in the background: the caller never waits for the browser.
    try {
        std::thread([child] {
            while (waitpid(child, nullptr, 0) == -1 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
        // Without a thread the child stays a zombie until exit; the link was still handed over.
    }
    return true;
}

} // namespace platform
