// A keyword search over the eight searched lists of 10,000 records each, and a category fill of 10,000
// records, on the real deal list. Each runs on a worker while the GUI thread runs its event loop, as in
// the program, and is timed from its start until the worker is done. Targets: the search under 150 ms,
// the fill under 100 ms.
#include "catalogue/categories.h"
#include "catalogue/category_fills.h"
#include "catalogue/deal_fill.h"
#include "catalogue/main_window_names.h"
#include "catalogue/program_state.h"
#include "catalogue/search.h"
#include "platform/gui/layout.h"
#include "platform/runtime/runtime.h"
#include "platform/testing/testing.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace quvanto {
namespace {

constexpr int records_per_list = 10000;

platform::ControlLayout control(const char* name, platform::ControlKind kind)
{
    platform::ControlLayout layout;
    layout.name = name;
    layout.kind = kind;
    layout.width = 100;
    layout.height = 24;
    return layout;
}

platform::WindowLayout bench_window()
{
    platform::WindowLayout window;
    window.name = names::main_window;
    window.width = 1065;
    window.height = 842;
    platform::ControlLayout list = control(names::deal_list, platform::ControlKind::icon_list_box);
    list.width = 1049;
    list.height = 660;
    list.cell_width = 255;
    list.cell_height = 323;
    window.controls = {list, control(names::search_box, platform::ControlKind::edit_box),
                       control(names::page_label, platform::ControlKind::label),
                       control(names::window_skin, platform::ControlKind::window_skin)};
    return window;
}

// Records as the data files hold them; one name in ten holds "T恤". No pictures: nothing to download.
RecordList make_records()
{
    std::vector<Text> list;
    for (int r = 1; r <= records_per_list; ++r) {
        const Text name = r % 10 == 0 ? "夏季新款纯棉短袖T恤男士宽松半袖上衣" : "冬季加厚保暖羽绒服女中长款外套";
        list.push_back("商品图片[]商品名字[" + name + std::to_string(r) +
                       "]商品价格[39.9]商品说明[满39减10]"
                       "商品链接[http://127.0.0.1:8790/shop/" +
                       std::to_string(r) +
                       ".html~]商品有效期[2016.12.31]"
                       "优惠券链接[" +
                       (r % 2 ? Text("http://127.0.0.1:8790/coupon/1.html~") : Text()) + "]");
    }
    list.push_back("end");
    return RecordList(list);
}

std::shared_ptr<ProgramState> bench_state()
{
    static const auto state = [] {
        auto made = std::make_shared<ProgramState>();
        const RecordList records = make_records();
        for (const Category& row : categories())
            made->records(row.key).replace(records);
        set_program_state(made);
        platform::load_window(bench_window());
        return made;
    }();
    return state;
}

// The seconds `work` takes on a worker thread while this (the GUI) thread runs its event loop.
double seconds_on_worker(const std::function<void()>& work)
{
    using Clock = std::chrono::steady_clock;
    std::atomic<bool> done{false};
    const Clock::time_point start = Clock::now();
    std::thread worker([&] {
        work();
        done = true;
    });
    platform::testing::wait_until([&] { return done.load(); }, 60000);
    worker.join();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_SearchEightLists(benchmark::State& state)
{
    bench_state();
    platform::control(names::main_window, names::search_box).set_caption("t恤");
    for (auto _ : state) {
        const auto generation = main_deal_list()->delete_all();
        state.SetIterationTime(seconds_on_worker([generation] { search_deals(generation); }));
    }
    const auto searched = static_cast<double>(categories_in_search_order().size() * records_per_list);
    state.counters["records/s"] = benchmark::Counter(searched, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SearchEightLists)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_CategoryFill(benchmark::State& state)
{
    bench_state();
    for (auto _ : state) {
        const auto generation = main_deal_list()->delete_all();
        state.SetIterationTime(seconds_on_worker([generation] { fill_category(CategoryKey::menswear, generation); }));
    }
    state.counters["records/s"] = benchmark::Counter(records_per_list, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_CategoryFill)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace
} // namespace quvanto
