#pragma once

#include "tests/support/loopback_server.h"

#include "platform/text/text.h"

namespace quvanto::testing {

// A loopback server serving data files. While it lives, the program's data host and hit-counter
// addresses point at it; the destructor restores the compiled-in addresses.
class LoopbackDataHost
{
public:
    LoopbackDataHost();
    ~LoopbackDataHost();
    LoopbackDataHost(const LoopbackDataHost&) = delete;
    LoopbackDataHost& operator=(const LoopbackDataHost&) = delete;

    // Serves `payload` as a data file made with the build's key, at "/" + name.
    void serve_data_file(const platform::Text& name, const platform::Text& payload, int delay_ms = 0);
    LoopbackServer& server() { return server_; }

    // Points the program at a closed port (the host is unreachable), and back at this host.
    void go_down();
    void come_up();

private:
    LoopbackServer server_;
};

} // namespace quvanto::testing
