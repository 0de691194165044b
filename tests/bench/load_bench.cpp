// Loading the ten category files of 100,000 records each against a plain fetch of the same bytes from
// the same host, in one run, and the peak memory of the load against the resident size after it.
// The host runs in a child process, so that the figures are the client's alone. Prints figures only.
#include "catalogue/record_loading.h"
#include "net/data_file.h"
#include "net/data_host.h"
#include "tests/support/loopback_server.h"

#include <benchmark/benchmark.h>
#include <build_settings.h>
#include <curl/curl.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using quvanto::Text;

constexpr int records_per_file = 100'000;
constexpr int file_count = 10;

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

std::size_t append_body(char* data, std::size_t size, std::size_t count, void* user)
{
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

// What any client does at least: the bytes of one file into memory.
std::size_t plain_fetch(const Text& url)
{
    std::string body;
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, append_body);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    return body.size();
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

void load_ten_category_files(benchmark::State& state)
{
    static const Text host = start_host();
    quvanto::set_data_host_url(host);
    const Text names[file_count] = {"peishi.dat",        "xiebao.dat",   "muyin.dat",   "chihuo.dat", "jiadian.dat",
                                    "shoujipeijian.dat", "nanzhuan.dat", "nvzhuan.dat", "wuyuan.dat", "meizhuan.dat"};
    // The host makes its file first: wait for it.
    while (plain_fetch(host + names[0]) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));

    double fetch = 0;
    double load = 0;
    double peak_mb = 0;
    double after_mb = 0;
    std::size_t records = 0;
    for (auto _ : state) {
        fetch += seconds_on_worker([&] {
            for (const Text& name : names)
                benchmark::DoNotOptimize(plain_fetch(host + name));
        });
        std::vector<quvanto::RecordList> lists;
        reset_peak_resident_size();
        const double this_load = seconds_on_worker([&] {
            for (const Text& name : names)
                lists.push_back(quvanto::load_record_file(name));
        });
        load += this_load;
        state.SetIterationTime(this_load);
        peak_mb = status_megabytes("VmHWM:");
        after_mb = status_megabytes("VmRSS:");
        records = 0;
        for (const auto& list : lists)
            records += list.size();
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["fetch_ms"] = fetch * 1000 / iterations;
    state.counters["load_ms"] = load * 1000 / iterations;
    state.counters["ratio"] = load / fetch;
    state.counters["peak_MB"] = peak_mb;
    state.counters["after_MB"] = after_mb;
    state.counters["peak_ratio"] = peak_mb / after_mb;
    state.counters["records"] = static_cast<double>(records);
    state.SetLabel("targets: ratio <= 1.3, peak_ratio <= 1.5");
}
BENCHMARK(load_ten_category_files)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

} // namespace
