// quvanto-datahost --root DIR [--port 8790] [--bind 127.0.0.1]
//
// Serves the files under DIR by name over HTTP/1.1 and answers the hit counter's page. Each counter
// hit is printed on stdout ("counter hit: <query>"), each request is logged on stderr. SIGINT and
// SIGTERM stop it cleanly with exit status 0.

#include <httplib.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <sstream>
#include <string>
#include <thread>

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

// Maps a decoded request path to a regular file inside root (itself canonical). Anything that could
// leave root is refused outright: "..", absolute paths, and symlinks whose target lies outside.
std::optional<fs::path> resolve_file(const fs::path& root, const std::string& request_path)
{
    if (request_path.empty() || request_path.front() != '/' || request_path.find('\0') != std::string::npos)
        return std::nullopt;
    const fs::path relative(request_path.substr(1));
    if (relative.empty() || relative.has_root_path())
        return std::nullopt;
    if (std::any_of(relative.begin(), relative.end(), [](const fs::path& part) { return part == ".."; }))
        return std::nullopt;

    std::error_code error;
    const fs::path full = fs::weakly_canonical(root / relative, error);
    if (error)
        return std::nullopt;
    const auto [root_end, full_it] = std::mismatch(root.begin(), root.end(), full.begin(), full.end());
    if (root_end != root.end() || full_it == full.end())
        return std::nullopt;
    if (!fs::is_regular_file(full, error))
        return std::nullopt;
    return full;
}

std::string content_type(const fs::path& file)
{
    const std::string ext = file.extension().string();
    if (ext == ".html" || ext == ".htm")
        return "text/html; charset=utf-8";
    if (ext == ".jpg" || ext == ".jpeg")
        return "image/jpeg";
    if (ext == ".png")
        return "image/png";
    if (ext == ".gif")
        return "image/gif";
    return "application/octet-stream";
}

std::optional<std::string> read_file(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string query_of(const httplib::Request& request)
{
    const auto mark = request.target.find('?');
    return mark == std::string::npos ? std::string() : request.target.substr(mark + 1);
}

std::mutex output_mutex;

void print_line(std::FILE* stream, const std::string& line)
{
    const std::lock_guard lock(output_mutex);
    std::fputs(line.c_str(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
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

    // Signals go to one waiting thread only, so that the server's threads are never interrupted and
    // the stop runs outside a signal handler.
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGINT);
    sigaddset(&stop_signals, SIGTERM);
    sigaddset(&stop_signals, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

    httplib::Server server;
    // Without the library's default SO_REUSEPORT a second host on a busy port fails loudly instead of
    // sharing it with a stale one.
    server.set_socket_options([](int socket) {
        const int on = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    });
    server.Get("/count/count.asp", [](const httplib::Request& request, httplib::Response& response) {
        print_line(stdout, "counter hit: " + query_of(request));
        response.set_content("<html><body>counted</body></html>\n", "text/html; charset=utf-8");
    });
    server.Get(".*", [&root](const httplib::Request& request, httplib::Response& response) {
        const auto file = resolve_file(root, request.path);
        const auto body = file ? read_file(*file) : std::nullopt;
        if (!body) {
            response.status = 404;
            response.set_content("not found\n", "text/plain");
            return;
        }
        response.set_content(*body, content_type(*file));
    });
    server.set_logger([](const httplib::Request& request, const httplib::Response& response) {
        print_line(stderr, request.remote_addr + " " + request.method + " " + request.target + " " +
                               std::to_string(response.status));
    });

    const int port = options->port == 0 ? server.bind_to_any_port(options->bind)
                                        : (server.bind_to_port(options->bind, options->port) ? options->port : -1);
    if (port < 0) {
        std::fprintf(stderr, "quvanto-datahost: cannot listen on %s:%d\n", options->bind.c_str(), options->port);
        return 1;
    }
    print_line(stderr, "quvanto-datahost: serving " + root.string() + " on http://" + options->bind + ":" +
                           std::to_string(port) + "/");

    std::thread stopper([&server, &stop_signals] {
        int signal_number = 0;
        sigwait(&stop_signals, &signal_number);
        server.stop();
    });
    const bool listened = server.listen_after_bind();
    // Wakes the stopper when the server ended on its own; harmless when a signal already stopped it.
    pthread_kill(stopper.native_handle(), SIGUSR1);
    stopper.join();
    print_line(stderr, "quvanto-datahost: stopped");
    return listened ? 0 : 1;
}
