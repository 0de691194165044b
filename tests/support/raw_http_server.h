#pragma once

#include "platform/text/text.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace quvanto::testing {

// A server on 127.0.0.1 at a free port that shows the exact bytes on the wire: it reads each request
// (its header block and a Content-Length body), records it, writes `response` byte for byte and closes
// the connection. A response cut short thus looks like a server that closes mid-body. Its last byte goes
// out only after the rest is counted as sent, so a client can tell its last read from the ones before. One
// connection at a time; stops in its destructor.
class RawHttpServer
{
public:
    explicit RawHttpServer(platform::Text response);
    ~RawHttpServer();
    RawHttpServer(const RawHttpServer&) = delete;
    RawHttpServer& operator=(const RawHttpServer&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:<port>" followed by `path`.
    platform::Text url(const platform::Text& path = "/") const;
    // The requests received so far, in order, as they came.
    std::vector<platform::Text> requests() const;
    // Responses sent so far but for their last byte.
    int responses_short_of_last_byte() const { return short_of_last_byte_; }

private:
    void serve();
    void send_response(int fd);

    platform::Text response_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> short_of_last_byte_{0};
    mutable std::mutex mutex_;
    std::vector<platform::Text> requests_;
    std::thread thread_;
};

} // namespace quvanto::testing
