// quvanto-datahost --root DIR [--port 8790] [--bind 127.0.0.1]
//
// Serves the files under DIR by name over HTTP/1.1 and answers the hit counter's page. Each counter
// hit is printed on stdout ("counter hit: <query>"), each request is logged on stderr. SIGINT and
// SIGTERM stop it cleanly with exit status 0. One thread serves every connection, so a slow or idle
// client holds a socket, never a worker; see limits.h for how long each may take.

#include "tools/datahost/server.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace fs = std::filesystem;

namespace {

struct Options
{
    fs::path root;
    int port = 8790;
    std::string bind = "127.0.0.1";
};

constexpr char usage[] = "usage: quvanto-datahost --root DIR [--port 8790] [--bind 127.0.0.1]\n";

std::optional<Options> parse_options(int argc, char** argv)
{
    Options options;
    bool has_root = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc)
            return std::nullopt;
        const std::string value = argv[++i];
        if (arg == "--root") {
            options.root = value;
            has_root = true;
        } else if (arg == "--port") {
            char* end = nullptr;
            const long port = std::strtol(value.c_str(), &end, 10);
            if (value.empty() || *end != '\0' || port < 0 || port > 65535)
                return std::nullopt;
            options.port = static_cast<int>(port);
        } else if (arg == "--bind") {
            options.bind = value;
        } else {
            return std::nullopt;
        }
    }
    if (!has_root)
        return std::nullopt;
    return options;
}

void print_line(std::FILE* stream, const std::string& line)
{
    std::fputs(line.c_str(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

// Each connection may hold a socket and an open file.
void allow_descriptors_for(std::size_t connections)
{
    rlimit limit{};
    const rlim_t wanted = static_cast<rlim_t>(connections) * 2 + 64;
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= wanted)
        return;
    limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? wanted : std::min(wanted, limit.rlim_max);
    setrlimit(RLIMIT_NOFILE, &limit);
}

} // namespace

int main(int argc, char** argv)
{
    const auto options = parse_options(argc, argv);
    if (!options) {
        std::fputs(usage, stderr);
        return 2;
    }
    std::error_code error;
    const fs::path root = fs::canonical(options->root, error);
    if (error || !fs::is_directory(root)) {
        std::fprintf(stderr, "quvanto-datahost: %s is not a directory\n", options->root.c_str());
        return 2;
    }

    const quvanto::datahost::Limits limits;
    allow_descriptors_for(limits.max_connections);
    boost::asio::io_context io(1);
    quvanto::datahost::Server server(io,
                                     {root,
                                      [](const std::string& query) { print_line(stdout, "counter hit: " + query); },
                                      [](const std::string& line) { print_line(stderr, line); }},
                                     limits);
    const auto port = server.listen(options->bind, options->port);
    if (!port) {
        std::fprintf(stderr, "quvanto-datahost: cannot listen on %s:%d\n", options->bind.c_str(), options->port);
        return 1;
    }
    print_line(stderr, "quvanto-datahost: serving " + root.string() + " on http://" + options->bind + ":" +
                           std::to_string(*port) + "/");

    boost::asio::signal_set stop_signals(io, SIGINT, SIGTERM);
    stop_signals.async_wait([&server](const boost::system::error_code& waited, int) {
        if (!waited)
            server.stop();
    });
    server.start();
    io.run();
    print_line(stderr, "quvanto-datahost: stopped");
    return 0;
}
