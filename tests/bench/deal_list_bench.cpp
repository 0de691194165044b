// The deal list with the real card template, on the real runtime (offscreen):
// - a fill of 10,000 cards from a worker while the GUI thread runs its event loop, timed until the page
//   on show has been painted, with the longest the GUI thread goes without serving a 1 ms timer meanwhile;
// - the repaint of one page of 8 cards with their pictures (target: at most 1 ms).
#include "catalogue/card_template.h"
#include "platform/deal_list/deal_list.h"
#include "platform/deal_list/picture_store.h"
#include "platform/gui/layout.h"
#include "platform/runtime/runtime.h"
#include "platform/testing/testing.h"
#include "tests/support/png_maker.h"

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

void fill(platform::DealList& list, int count = cards)
{
    const platform::DealList::Generation generation = list.delete_all();
    for (int card = 1; card <= count; ++card) {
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

// The bench window with the program's card template (normal layout); null when it has no deal list.
std::shared_ptr<platform::DealList> load_bench_window()
{
    platform::load_window(bench_window());
    const auto list = platform::deal_list(window_name, list_name);
    if (list)
        quvanto::define_card_template(*list, false);
    return list;
}

void BM_FillWhileGuiRuns(benchmark::State& state)
{
    const auto list = load_bench_window();
    if (!list) {
        state.SkipWithError("no deal list");
        return;
    }
    // One fill shown before the measured ones: the first paint loads the fonts, a one-off cost of start-up.
    fill(*list);
    platform::testing::run_events_for(50);

    double worst_stall_ms = 0;
    for (auto _ : state) {
        platform::testing::run_events_for(20);
        std::atomic<bool> done{false};
        probe = TimerProbe{Clock::now(), {}};
        const Clock::time_point start = Clock::now();
        std::thread worker([&] {
            fill(*list);
            done = true;
        });
        platform::testing::wait_until([&] { return done.load(); }, 60000);
        worker.join();
        // The clock stops once the page on show is on the screen, not when the worker is done.
        platform::testing::repaint_now(window_name, list_name);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        const double stall_ms = std::chrono::duration<double, std::milli>(probe.worst_gap).count() - 1.0;
        worst_stall_ms = std::max(worst_stall_ms, stall_ms);
    }
    state.counters["gui_stall_ms"] = worst_stall_ms;
    state.counters["cards"] = cards;
    platform::destroy_window(window_name);
}
BENCHMARK(BM_FillWhileGuiRuns)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PaintOnePage(benchmark::State& state)
{
    const auto list = load_bench_window();
    if (!list) {
        state.SkipWithError("no deal list");
        return;
    }
    fill(*list, platform::DealList::cards_per_page);
    // Each card with its picture, decoded as the picture loader would decode a 1000 x 1000 one.
    platform::PictureStore store;
    store.create();
    const platform::Bytes picture = quvanto::testing::solid_png(1000, 1000);
    const platform::DealList::Generation generation = list->generation();
    for (int card = 1; card <= platform::DealList::cards_per_page; ++card)
        list->set_value(generation, card, 1, store.bitmap(store.add_picture(picture)), true);
    // The first paint loads the fonts and glyphs, a one-off cost of start-up.
    platform::testing::run_events_for(50);
    platform::testing::repaint_now(window_name, list_name);

    for (auto _ : state) {
        if (!platform::testing::repaint_now(window_name, list_name)) {
            state.SkipWithError("the deal list is not shown");
            break;
        }
    }
    state.counters["cards"] = platform::DealList::cards_per_page;
    platform::destroy_window(window_name);
}
BENCHMARK(BM_PaintOnePage)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
