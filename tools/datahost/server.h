#pragma once

#include "tools/datahost/connection_table.h"
#include "tools/datahost/limits.h"
#include "tools/datahost/site.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include <optional>
#include <string>

namespace quvanto::datahost {

// The listening socket and its connections, all on the thread that runs the io_context. stop() closes
// everything, after which the io_context runs out of work and run() returns.
class Server
{
public:
    Server(boost::asio::io_context& io, Site site, Limits limits);

    // The port bound (the one chosen by the system for port 0), or nothing when it cannot listen there.
    std::optional<int> listen(const std::string& address, int port);
    void start();
    void stop();

private:
    void accept();

    boost::asio::io_context& io_;
    Site site_;
    Limits limits_;
    boost::asio::ip::tcp::acceptor acceptor_;
    boost::asio::steady_timer retry_timer_;
    ConnectionTable table_;
};

} // namespace quvanto::datahost
