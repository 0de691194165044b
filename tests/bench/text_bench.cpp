// Text routine throughput: data-file decoding against a plain table-driven loop, cutting the seven deal
// fields out of records, and splitting a category file into records.
#include "net/data_file.h"
#include "net/text_between.h"
#include "platform/text/text_commands.h"

#include <benchmark/benchmark.h>
#include <build_settings.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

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

// Each byte's hex digit value, 0 for a byte that is no digit.
constexpr std::array<std::uint8_t, 256> hex_digit_values = [] {
    std::array<std::uint8_t, 256> values{};
    for (int i = 0; i < 10; ++i)
        values['0' + i] = static_cast<std::uint8_t>(i);
    for (int i = 0; i < 6; ++i) {
        values['A' + i] = static_cast<std::uint8_t>(10 + i);
        values['a' + i] = static_cast<std::uint8_t>(10 + i);
    }
    return values;
}();

// What the decoder must stay close to: one pass of hex pairs to bytes through a table, XOR the mask, into
// an output of the payload's size. Nothing else: no check of the tail, no search for a zero byte.
Text reference_decode(const Text& file)
{
    const std::size_t pairs = (file.size() - 9) / 2;
    const auto* hex = reinterpret_cast<const std::uint8_t*>(file.data());
    Text out(pairs, '\0');
    for (std::size_t i = 0; i < pairs; ++i)
        out[i] = static_cast<char>((hex_digit_values[hex[2 * i]] << 4 | hex_digit_values[hex[2 * i + 1]]) ^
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

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void decode_against_reference(benchmark::State& state)
{
    const Text& file = ten_megabyte_data_file();
    std::vector<double> reference;
    std::vector<double> decoder;
    const auto run_reference = [&] { reference.push_back(seconds_on_worker([&] { return reference_decode(file); })); };
    const auto run_decoder = [&] {
        decoder.push_back(seconds_on_worker([&] { return quvanto::decode_data_file(file, key); }));
        state.SetIterationTime(decoder.back());
    };
    // The two take turns at going first, so neither always finds the caches the other left.
    bool reference_first = true;
    for (auto _ : state) {
        if (reference_first) {
            run_reference();
            run_decoder();
        } else {
            run_decoder();
            run_reference();
        }
        reference_first = !reference_first;
    }
    state.counters["reference_ms"] = median(reference) * 1000;
    state.counters["decode_ms"] = median(decoder) * 1000;
    state.counters["ratio"] = median(decoder) / median(reference);
    state.SetLabel("target: ratio <= 1.5");
}
BENCHMARK(decode_against_reference)->Unit(benchmark::kMillisecond)->Iterations(20)->UseManualTime();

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
