// map_timer WIDTHxHEIGHT TIMEOUT_MS PROGRAM [ARGS...]
//
// Starts PROGRAM and prints the milliseconds from its start until a top-level window of WIDTHxHEIGHT is
// mapped on the display, then stops PROGRAM (SIGTERM, SIGKILL after 3 s). Exits with 1 when no such
// window is mapped within TIMEOUT_MS. The start-up benchmark uses it because it hears the map event
// itself, where a polling search would round the time to its poll period.

#include <X11/Xlib.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

long elapsed_ms(Clock::time_point since)
{
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

// Owns the started program: stops and reaps it when it goes out of scope.
class Child
{
public:
    explicit Child(pid_t pid) : pid_(pid) {}
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child()
    {
        if (pid_ <= 0)
            return;
        kill(pid_, SIGTERM);
        const auto stopped = Clock::now();
        while (waitpid(pid_, nullptr, WNOHANG) == 0) {
            if (elapsed_ms(stopped) > 3000) {
                kill(pid_, SIGKILL);
                waitpid(pid_, nullptr, 0);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

private:
    pid_t pid_;
};

bool has_size(Display* display, Window window, int width, int height)
{
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display, window, &attributes) != 0 && attributes.width == width &&
           attributes.height == height;
}

} // namespace

int main(int argc, char** argv)
{
    int width = 0;
    int height = 0;
    if (argc < 4 || std::sscanf(argv[1], "%dx%d", &width, &height) != 2) {
        std::fputs("usage: map_timer WIDTHxHEIGHT TIMEOUT_MS PROGRAM [ARGS...]\n", stderr);
        return 2;
    }
    const long timeout_ms = std::strtol(argv[2], nullptr, 10);
    const std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), XCloseDisplay);
    if (!display) {
        std::fputs("map_timer: cannot open the display\n", stderr);
        return 1;
    }
    const Window root = DefaultRootWindow(display.get());
    XSelectInput(display.get(), root, SubstructureNotifyMask);
    XSync(display.get(), False);

    const auto started = Clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[3], nullptr, nullptr, argv + 3, environ) != 0) {
        std::fprintf(stderr, "map_timer: cannot start %s\n", argv[3]);
        return 1;
    }
    const Child child(pid);

    pollfd connection{ConnectionNumber(display.get()), POLLIN, 0};
    while (elapsed_ms(started) < timeout_ms) {
        while (XPending(display.get()) > 0) {
            XEvent event;
            XNextEvent(display.get(), &event);
            if (event.type == MapNotify && event.xmap.event == root &&
                has_size(display.get(), event.xmap.window, width, height)) {
                std::printf("%ld\n", elapsed_ms(started));
                return 0;
            }
        }
        poll(&connection, 1, 10);
    }
    std::fprintf(stderr, "map_timer: no %dx%d window within %ld ms\n", width, height, timeout_ms);
    return 1;
}
