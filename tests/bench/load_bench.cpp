// Loading the ten category files of 100,000 records each against the wire: a fetch of the same files
// from the same host that discards the bytes, and a fetch into a buffer sized from the announced length.
// Rounds interleave the three, each in a different order, and the figures are their medians. Also the
// peak memory of the load against the resident size after it, the resident size the sized fetch keeps
// (the encoded files whole, about twice what the load keeps), and where the load's time goes. The host
// runs in a child process, so that the figures are the client's alone. Prints figures only.
#include "catalogue/record_loading.h"
#include "net/data_file.h"
#include "net/data_host.h"
#include "net/http_request.h"
#include "net/request_limits.h"
#include "platform/system/memory.h"
#include "tests/support/loopback_server.h"

#include <benchmark/benchmark.h>
#include <build_settings.h>
#include <curl/curl.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using quvanto::Text;

constexpr int records_per_file = 100'000;
constexpr int file_count = 10;
constexpr int rounds = 15;

const std::array<Text, file_count> file_names = {"peishi.dat",  "xiebao.dat",        "muyin.dat",    "chihuo.dat",
                                                 "jiadian.dat", "shoujipeijian.dat", "nanzhuan.dat", "nvzhuan.dat",
                                                 "wuyuan.dat",  "meizhuan.dat"};

Text make_record(int i)
{
    const Text n = std::to_string(i);
    return "商品图片[http://127.0.0.1:8790/pictures/" + n + ".jpg]商品名字[Nike 运动鞋 第" + n +
           "款 透气轻便]商品价格[" + std::to_string(i % 500) +
           ".90]商品说明[透气轻便，四季可穿，限时特价，满199减20，包邮到家]商品链接[http://127.0.0.1:8790/shop/" + n +
           ".html~]商品有效期[2016-12-31]优惠券链接[" + (i % 2 ? "http://127.0.0.1:8790/coupon/" + n + ".html~" : "") +
           "]";
}

// One category file as the data host serves it: about 57 MB.
Text make_category_file()
{
    Text payload;
    for (int i = 0; i < records_per_file; ++i)
        payload += make_record(i) + "|";
    payload += "end";
    return quvanto::encode_data_file(payload, build_settings::data_file_key);
}

void serve_forever(int listener, const Text& response)
{
    for (;;) {
        const int client = ::accept(listener, nullptr, nullptr);
        if (client < 0)
            continue;
        Text request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == Text::npos) {
            const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            request.append(buffer, static_cast<std::size_t>(got));
        }
        for (std::size_t sent = 0; sent < response.size();) {
            const ssize_t put = ::send(client, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
            if (put <= 0)
                break;
            sent += static_cast<std::size_t>(put);
        }
        ::close(client);
    }
}

// Starts the host in a child process that ends with this one; its base address.
Text start_host()
{
    int port = 0;
    const int listener = quvanto::testing::listen_on_loopback(16, port);
    if (::fork() == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        const Text file = make_category_file();
        const Text response = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(file.size()) +
                              "\r\nConnection: close\r\n\r\n" + file;
        serve_forever(listener, response);
    }
    ::close(listener);
    return "http://127.0.0.1:" + std::to_string(port) + "/";
}

using CurlHandle = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;

// The yardsticks' transfer: as plain as libcurl allows, with the receive buffer the program uses.
CurlHandle plain_transfer(const Text& url)
{
    CurlHandle curl(curl_easy_init(), &curl_easy_cleanup);
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_NOPROXY, "*");
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_BUFFERSIZE, 512L * 1024);
    return curl;
}

std::size_t discard_body(char*, std::size_t size, std::size_t count, void* user)
{
    *static_cast<std::size_t*>(user) += size * count;
    return size * count;
}

// The wire: the bytes of one file arrive and nothing is done with them. Their count.
std::size_t discarding_fetch(const Text& url)
{
    std::size_t received = 0;
    const CurlHandle curl = plain_transfer(url);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, discard_body);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &received);
    curl_easy_perform(curl.get());
    return received;
}

struct SizedTransfer
{
    CURL* curl = nullptr;
    // A buffer of the length the response announced, on huge pages where the system gives them, as the
    // program's own buffers are.
    platform::Bytes body;
    bool sized = false;
};

std::size_t copy_body(char* data, std::size_t size, std::size_t count, void* user)
{
    auto& transfer = *static_cast<SizedTransfer*>(user);
    const std::size_t length = size * count;
    if (!transfer.sized) {
        curl_off_t announced = -1;
        curl_easy_getinfo(transfer.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
        transfer.body.reserve(static_cast<std::size_t>(std::max<curl_off_t>(announced, 0)));
        platform::advise_huge_pages(transfer.body);
        transfer.sized = true;
    }
    if (length > transfer.body.capacity() - transfer.body.size())
        return 0; // more than announced: this yardstick does not grow its buffer
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data);
    transfer.body.insert(transfer.body.end(), bytes, bytes + length);
    return length;
}

// What any client that keeps the bytes does at least: one copy into a buffer of the announced length.
platform::Bytes sized_fetch(const Text& url)
{
    const CurlHandle curl = plain_transfer(url);
    SizedTransfer transfer;
    transfer.curl = curl.get();
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, copy_body);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &transfer);
    curl_easy_perform(curl.get());
    return std::move(transfer.body);
}

// A field of /proc/self/status in MB.
double status_megabytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with(field))
            return std::stod(line.substr(std::string(field).size())) / 1024.0;
    }
    return 0;
}

void reset_peak_resident_size()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// A machine may take back memory that has stayed free for a while (a virtual machine's host does), and
// then the first touch of such a page costs many times the zeroing of a page freed a moment ago. Whichever
// run needed more memory than the run before it freed would pay that; so before each run as much memory
// as the largest run keeps is touched and freed, and every run finds the same memory at hand.
void touch_and_free(std::size_t size)
{
    platform::Bytes memory;
    memory.reserve(size);
    platform::advise_huge_pages(memory);
    memory.resize(size);
    benchmark::DoNotOptimize(memory.data());
}

// Timed on a worker thread, where the program loads its files.
template <typename Work> double seconds_on_worker(Work work)
{
    double seconds = 0;
    std::thread worker([&] {
        const auto start = std::chrono::steady_clock::now();
        work();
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

// The program's load of all ten files, as load_record_file does it, one step after another with each
// step timed: into memory, decoded, split into records.
struct LoadSteps
{
    double fetch = 0;
    double decode = 0;
    double split = 0;
};

LoadSteps timed_load_steps(const Text& host)
{
    LoadSteps steps;
    // Kept, as the program keeps them: freeing them is no part of the load.
    std::vector<std::optional<quvanto::RecordList>> lists;
    for (const Text& name : file_names) {
        quvanto::Bytes file;
        std::size_t length = 0;
        steps.fetch +=
            seconds_on_worker([&] { file = quvanto::http_request(host + name, quvanto::request_limits::data_file); });
        steps.decode += seconds_on_worker(
            [&] { length = quvanto::decode_data_file_in_place(file, build_settings::data_file_key).size(); });
        steps.split += seconds_on_worker([&] {
            lists.push_back(
                quvanto::RecordList::split(std::move(file), length, quvanto::request_limits::data_file_record_limit));
        });
    }
    return steps;
}

// One round's times in seconds.
struct Round
{
    double discarding = 0;
    double sized = 0;
    double load = 0;
    double peak_ratio = 0;
    LoadSteps steps;
};

void load_ten_category_files(benchmark::State& state)
{
    static const Text host = start_host();
    quvanto::set_data_host_url(host);
    // The host makes its file first: wait for it.
    std::size_t file_size = 0;
    while ((file_size = discarding_fetch(host + file_names[0])) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // The sized fetch keeps every file whole, the most of the three; one file more for what else a run holds.
    const std::size_t largest_kept = file_size * (file_names.size() + 1);

    std::vector<Round> rounds_run;
    Round round;
    double peak_mb = 0;
    double after_mb = 0;
    double sized_after_mb = 0;
    std::size_t records = 0;

    const auto run_discarding = [&] {
        round.discarding = seconds_on_worker([&] {
            for (const Text& name : file_names)
                benchmark::DoNotOptimize(discarding_fetch(host + name));
        });
    };
    const auto run_sized = [&] {
        // Kept until after the timing, as the program keeps its lists: freeing them is no part of a fetch.
        std::vector<platform::Bytes> bodies;
        round.sized = seconds_on_worker([&] {
            for (const Text& name : file_names)
                bodies.push_back(sized_fetch(host + name));
        });
        sized_after_mb = status_megabytes("VmRSS:");
    };
    const auto run_load = [&] {
        std::vector<quvanto::RecordList> lists;
        reset_peak_resident_size();
        round.load = seconds_on_worker([&] {
            for (const Text& name : file_names)
                lists.push_back(quvanto::load_record_file(name));
        });
        peak_mb = status_megabytes("VmHWM:");
        after_mb = status_megabytes("VmRSS:");
        round.peak_ratio = peak_mb / after_mb;
        records = 0;
        for (const auto& list : lists)
            records += list.size();
    };
    const std::array<std::function<void()>, 3> runs = {run_discarding, run_load, run_sized};

    for (auto _ : state) {
        // Each round starts with a different one of the three, so none always finds the machine fresh.
        const std::size_t first = rounds_run.size() % runs.size();
        for (std::size_t i = 0; i < runs.size(); ++i) {
            touch_and_free(largest_kept);
            runs[(first + i) % runs.size()]();
        }
        touch_and_free(largest_kept);
        round.steps = timed_load_steps(host);
        state.SetIterationTime(round.load);
        rounds_run.push_back(round);
    }

    // Ratios within a round, where the yardstick ran beside the load: the machine's other work cancels out.
    const auto median_of = [&](auto figure) {
        std::vector<double> values;
        for (const Round& r : rounds_run)
            values.push_back(figure(r));
        return median(std::move(values));
    };
    std::vector<double> ratios;
    for (const Round& r : rounds_run)
        ratios.push_back(r.load / r.discarding);
    state.counters["discarding_ms"] = median_of([](const Round& r) { return r.discarding; }) * 1000;
    state.counters["sized_ms"] = median_of([](const Round& r) { return r.sized; }) * 1000;
    state.counters["load_ms"] = median_of([](const Round& r) { return r.load; }) * 1000;
    state.counters["ratio_discarding"] = median(ratios);
    state.counters["ratio_discarding_min"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["ratio_discarding_max"] = *std::max_element(ratios.begin(), ratios.end());
    state.counters["ratio_sized"] = median_of([](const Round& r) { return r.load / r.sized; });
    state.counters["peak_MB"] = peak_mb;
    state.counters["after_MB"] = after_mb;
    state.counters["sized_after_MB"] = sized_after_mb;
    state.counters["peak_ratio"] = median_of([](const Round& r) { return r.peak_ratio; });
    state.counters["records"] = static_cast<double>(records);
    state.counters["step_fetch_ms"] = median_of([](const Round& r) { return r.steps.fetch; }) * 1000;
    state.counters["step_decode_ms"] = median_of([](const Round& r) { return r.steps.decode; }) * 1000;
    state.counters["step_split_ms"] = median_of([](const Round& r) { return r.steps.split; }) * 1000;
    state.SetLabel("targets: ratio_discarding <= 3, peak_ratio <= 1.5");
}
BENCHMARK(load_ten_category_files)->Unit(benchmark::kMillisecond)->Iterations(rounds)->UseManualTime();

} // namespace
