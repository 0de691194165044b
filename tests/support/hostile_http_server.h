#pragma once

#include "platform/text/text.h"

#include <atomic>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace quvanto::testing {

// A server on 127.0.0.1 at a free port that misbehaves on purpose, on every connection at once: it never
// answers, drips an answer one byte every 50 ms, or sends a body that never ends. Only the paths it is
// given are answered properly. Stops in its destructor.
class HostileHttpServer
{
public:
    enum class Behaviour {
        never_answers,
        drips,
        endless_body,
    };

    static constexpr Behaviour every_behaviour[] = {Behaviour::never_answers, Behaviour::drips,
                                                    Behaviour::endless_body};

    explicit HostileHttpServer(Behaviour behaviour);
    ~HostileHttpServer();
    HostileHttpServer(const HostileHttpServer&) = delete;
    HostileHttpServer& operator=(const HostileHttpServer&) = delete;

    // Answers GET `path` (query left out) with `body`, at once and whole.
    void serve(const platform::Text& path, const platform::Text& body);

    int port() const { return port_; }
    // "http://127.0.0.1:<port>" followed by `path`.
    platform::Text url(const platform::Text& path = "/") const;
    // Connections accepted so far, and those the client has not closed yet.
    int connections() const { return accepted_; }
    int open_connections() const { return open_; }

private:
    void accept_connections();
    void handle(int fd);

    Behaviour behaviour_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> accepted_{0};
    std::atomic<int> open_{0};
    std::mutex mutex_;
    std::map<platform::Text, platform::Text> proper_answers_;
    std::vector<std::thread> connection_threads_;
    std::thread accept_thread_;
};

// The behaviour in a few words, for test messages.
const char* describe(HostileHttpServer::Behaviour behaviour);

} // namespace quvanto::testing
