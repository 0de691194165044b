// One wake of the scrolling notice on the real main window, shown with its update-time line: on a 60 Hz
// screen the notice's 10 ms timer wakes every 20 ms and runs its two ticks due, the line moves two pixels,
// and the window repaints what changed and hands it to the screen. Each wake follows a 20 ms sleep, so
// that it finds the caches as the idle program finds them (a wake right after another costs a fraction
// of that). The time reported is the GUI thread's CPU time for the wake, without the sleep and without
// the event loop's own pass; tests/bench/session_figures.sh measures the whole program idle. Runs
// offscreen unless started with QT_QPA_PLATFORM=xcb on a display, which counts the hand-over to the X
// server too.
#include "app/main_window_layout.h"
#include "catalogue/main_window_names.h"
#include "platform/runtime/desktop.h"
#include "platform/runtime/runtime.h"
#include "platform/testing/testing.h"
#include "updates/notice_line.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <thread>

namespace quvanto {
namespace {

double thread_cpu_seconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

void BM_NoticeWake(benchmark::State& state)
{
    platform::WindowLayout layout = main_window_layout();
    layout.created = nullptr; // no start-up sequence
    if (!platform::load_window(layout)) {
        state.SkipWithError("the main window did not load");
        return;
    }
    platform::control(names::main_window, names::notice_label).set_caption("数据更新时间：2016-12-05 08:30");
    platform::show_window_async(platform::window_handle(names::main_window), platform::ShowCommand::normal);
    platform::testing::run_events_for(300);

    for (auto _ : state) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const double start = thread_cpu_seconds();
        for (int tick = 0; tick < 2; ++tick)
            scroll_notice(names::main_window, names::notice_label);
        platform::testing::run_posted_events();
        state.SetIterationTime(thread_cpu_seconds() - start);
    }
    platform::destroy_window(names::main_window);
    platform::testing::run_events_for(10);
}
BENCHMARK(BM_NoticeWake)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(500);

} // namespace
} // namespace quvanto
