// A fill of 10,000 cards from a worker while the GUI thread runs its event loop: how long the fill takes,
// and the longest the GUI thread goes without serving a 1 ms timer meanwhile.
#include "platform/deal_list/deal_list.h"
#include "platform/gui/layout.h"
#include "platform/gui/text_style.h"
#include "platform/runtime/runtime.h"
#include "platform/testing/testing.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

constexpr char window_name[] = "bench_window";
constexpr char list_name[] = "图片列表框";
constexpr int cards = 10000;

struct TimerProbe
{
    Clock::time_point last_tick;
    Clock::duration worst_gap{};
};
TimerProbe probe;

platform::WindowLayout bench_window()
{
    platform::WindowLayout window;
    window.name = window_name;
    window.width = 1065;
    window.height = 842;

    platform::ControlLayout list;
    list.name = list_name;
    list.kind = platform::ControlKind::icon_list_box;
    list.left = 7;
    list.top = 121;
    list.width = 1049;
    list.height = 660;
    list.cell_width = 255;
    list.cell_height = 323;
    window.controls.push_back(list);

    platform::ControlLayout timer;
    timer.name = "时钟";
    timer.kind = platform::ControlKind::timer;
    timer.timer_period = 1;
    timer.events.tick = [] {
        const Clock::time_point now = Clock::now();
        probe.worst_gap = std::max(probe.worst_gap, now - probe.last_tick);
        probe.last_tick = now;
    };
    window.controls.push_back(timer);
    return window;
}

void fill(platform::DealList& list)
{
    const platform::DealList::Generation generation = list.delete_all();
    for (int card = 1; card <= cards; ++card) {
        list.append_card(generation);
        list.set_text(generation, card, 1, "http://127.0.0.1:8790/pictures/12345.jpg");
        list.set_text(generation, card, 2, "夏季新款纯棉短袖T恤男士宽松半袖上衣");
        list.set_text(generation, card, 3, "39.9");
        list.set_text(generation, card, 4, "哦http://127.0.0.1:8790/shop/12345~", true);
        list.set_text(generation, card, 5, "哦http://127.0.0.1:8790/coupon/12345~");
        list.set_text(generation, card, 6, "满39减10");
        list.set_text(generation, card, 7, "2016.12.31");
    }
}

void BM_FillWhileGuiRuns(benchmark::State& state)
{
    platform::load_window(bench_window());
    const auto list = platform::deal_list(window_name, list_name);
    if (!list) {
        state.SkipWithError("no deal list");
        return;
    }
    list->add_template_element(1, platform::ElementKind::picture, 5, 5, 240, 240, false);
    list->add_template_element(2, platform::ElementKind::text, 5, 257, 247, 39, true, std::nullopt, 0xFF0000);
    list->add_template_element(3, platform::ElementKind::text, 5, 285, 105, 100, false,
                               platform::make_text_style("随意", 32, 3, 255, 3), 255);
    list->add_template_element(7, platform::ElementKind::text, 155, 207, 135, 20, false, std::nullopt, 255);

    // One fill shown before the measured ones: the first paint loads the fonts, a one-off cost of start-up.
    fill(*list);
    platform::testing::run_events_for(50);

    double worst_stall_ms = 0;
    for (auto _ : state) {
        platform::testing::run_events_for(20);
        std::atomic<bool> done{false};
        Clock::duration fill_time{};
        probe = TimerProbe{Clock::now(), {}};
        std::thread worker([&] {
            const Clock::time_point start = Clock::now();
            fill(*list);
            fill_time = Clock::now() - start;
            done = true;
        });
        platform::testing::wait_until([&] { return done.load(); }, 60000);
        worker.join();
        platform::testing::run_events_for(20); // the repaint the fill scheduled
        state.SetIterationTime(std::chrono::duration<double>(fill_time).count());
        const double stall_ms = std::chrono::duration<double, std::milli>(probe.worst_gap).count() - 1.0;
        worst_stall_ms = std::max(worst_stall_ms, stall_ms);
    }
    state.counters["gui_stall_ms"] = worst_stall_ms;
    state.counters["cards"] = cards;
    platform::destroy_window(window_name);
}
BENCHMARK(BM_FillWhileGuiRuns)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
