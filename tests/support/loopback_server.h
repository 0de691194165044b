#pragma once

#include "platform/text/text.h"

#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
}

namespace quvanto::testing {

// An HTTP server on 127.0.0.1 at a free port for tests: serves the paths it is given (GET, POST and
// HEAD), counts the requests per path (query left out), and stops in its destructor. A path it was not
// given answers 404 with the body "not found".
class LoopbackServer
{
public:
    struct Response
    {
        platform::Text body{};
        int status = 200;
        std::vector<std::pair<platform::Text, platform::Text>> headers{}; // e.g. {"Location", "/new"}
        int delay_ms = 0;                                                 // wait before answering
    };

    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    void serve(const platform::Text& path, const platform::Text& body);
    void serve(const platform::Text& path, Response response);

    int port() const { return port_; }
    // "http://127.0.0.1:<port>" followed by `path`.
    platform::Text url(const platform::Text& path = "/") const;
    int hits(const platform::Text& path) const;

private:
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::map<platform::Text, Response> responses_;
    std::map<platform::Text, int> hits_;
};

// A port on 127.0.0.1 that refuses connections: bound for a moment, never listened on, released.
int closed_loopback_port();

// A socket listening on 127.0.0.1 at a free port, which goes to `port`; -1 when none could be made.
int listen_on_loopback(int backlog, int& port);

// "http://127.0.0.1:<port>" followed by `path`.
platform::Text loopback_url(int port, const platform::Text& path);

// A request read from `fd`: its header block and as much body as its Content-Length announces, or what
// came before the client hung up.
platform::Text read_request(int fd);

} // namespace quvanto::testing
