// The real program, with its data host and hit counter pointed at a test's loopback servers and every
// request's time limit capped, for tests that run it as a child process:
//   quvanto_under_test DATA_HOST_URL COUNTER_URL TIME_CAP_MS CLOSE_AFTER_MS
// Prints "main window shown" once the main window is on screen, then, CLOSE_AFTER_MS later, clicks its
// close button on the GUI thread and prints "closing".
#include "app/program.h"
#include "catalogue/main_window_names.h"
#include "net/data_host.h"
#include "platform/runtime/runtime.h"
#include "platform/testing/testing.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

void say(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

// Watches for the main window from a thread of its own, asking the GUI thread each time.
void close_main_window_once_shown(int close_after_ms)
{
    static std::atomic<bool> shown{false};
    while (!shown) {
        platform::testing::run_on_gui_thread(
            [] { shown = platform::testing::window_visible(quvanto::names::main_window); });
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    say("main window shown");
    std::this_thread::sleep_for(std::chrono::milliseconds(close_after_ms));
    platform::testing::run_on_gui_thread([] {
        say("closing");
        platform::testing::click(quvanto::names::main_window, "关闭按钮");
    });
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fputs("usage: quvanto_under_test DATA_HOST_URL COUNTER_URL TIME_CAP_MS CLOSE_AFTER_MS\n", stderr);
        return 2;
    }
    platform::init_runtime(argc, argv);
    quvanto::set_data_host_url(argv[1]);
    quvanto::set_counter_url(argv[2]);
    platform::testing::cap_request_time_limits(std::chrono::milliseconds(std::atoi(argv[3])));
    std::thread(close_main_window_once_shown, std::atoi(argv[4])).detach();
    quvanto::program_main();
    platform::exit_program();
}
