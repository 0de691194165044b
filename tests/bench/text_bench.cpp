// Text routine throughput: data-file decoding against a plain reference loop, cutting the seven deal
// fields out of records, and splitting a category file into records.
#include "net/data_file.h"
#include "net/text_between.h"
#include "platform/text/text_commands.h"

#include <benchmark/benchmark.h>
#include <build_settings.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

namespace {

using quvanto::Text;

constexpr int record_count = 10'000;
constexpr char key[] = "benchky";
const Text field_tags[] = {"商品图片[", "商品名字[",   "商品价格[",  "商品说明[",
                           "商品链接[", "商品有效期[", "优惠券链接["};

Text make_record(int i)
{
    const Text n = std::to_string(i);
    return "商品图片[http://127.0.0.1:8790/pictures/" + n + ".jpg]商品名字[Nike 运动鞋 第" + n + "款]商品价格[" +
           std::to_string(i % 500) + ".90]商品说明[透气轻便，四季可穿，限时特价]商品链接[http://127.0.0.1:8790/shop/" +
           n + ".html~]商品有效期[2016-12-31]优惠券链接[" +
           (i % 2 ? "http://127.0.0.1:8790/coupon/" + n + ".html~" : "") + "]";
}

Text make_records_file()
{
    Text file;
    for (int i = 0; i < record_count; ++i)
        file += make_record(i) + "|";
    return file;
}

// A data file of about 10 MB: records repeated until the hex body reaches that size.
const Text& ten_megabyte_data_file()
{
    static const Text file = [] {
        const Text records = make_records_file();
        Text payload;
        while (payload.size() * 2 < 10'000'000)
            payload += records;
        payload.resize(5'000'000);
        return quvanto::encode_data_file(payload, key);
    }();
    return file;
}

int plain_digit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return c - 'a' + 10;
}

// What the decoder must stay close to: hex pairs to bytes, XOR the mask, nothing else.
Text reference_decode(const Text& file)
{
    const std::size_t body = file.size() - 9;
    Text out(body / 2, '\0');
    for (std::size_t i = 0; i < body / 2; ++i)
        out[i] = static_cast<char>(((plain_digit(file[2 * i]) << 4) | plain_digit(file[2 * i + 1])) ^
                                   build_settings::data_file_mask);
    return out;
}

template <typename Work> double seconds_on_worker(Work work)
{
    double seconds = 0;
    std::thread worker([&] {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(work());
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    });
    worker.join();
    return seconds;
}

void decode_against_reference(benchmark::State& state)
{
    const Text& file = ten_megabyte_data_file();
    double reference = 0;
    double decoder = 0;
    for (auto _ : state) {
        reference += seconds_on_worker([&] { return reference_decode(file); });
        const double this_decode = seconds_on_worker([&] { return quvanto::decode_data_file(file, key); });
        decoder += this_decode;
        state.SetIterationTime(this_decode);
    }
    state.counters["reference_ms"] = reference * 1000 / static_cast<double>(state.iterations());
    state.counters["decode_ms"] = decoder * 1000 / static_cast<double>(state.iterations());
    state.counters["ratio"] = decoder / reference;
    state.SetLabel("target: ratio <= 1.5");
}
BENCHMARK(decode_against_reference)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();

void cut_seven_fields(benchmark::State& state)
{
    std::vector<Text> records;
    for (int i = 0; i < record_count; ++i)
        records.push_back(make_record(i));
    for (auto _ : state) {
        for (const Text& record : records) {
            for (const Text& tag : field_tags)
                benchmark::DoNotOptimize(quvanto::text_between(record, tag, "]"));
        }
    }
    state.counters["records_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * record_count, benchmark::Counter::kIsRate);
}
BENCHMARK(cut_seven_fields)->Unit(benchmark::kMillisecond);

void split_records_file(benchmark::State& state)
{
    const Text file = make_records_file();
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::split_text(file, "|"));
    state.counters["records_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * record_count, benchmark::Counter::kIsRate);
}
BENCHMARK(split_records_file)->Unit(benchmark::kMillisecond);

} // namespace
