/*
 * Runs a TCP listener on the thread that runs the io_context. listen() resolves, binds and
 * listens, start() begins an accept loop that re-arms itself after each socket, and stop() closes
 * the acceptor, cancels the retry timer and has the connection table close its connections. Each
 * accepted socket becomes a shared Connection, which is started or refused as busy depending on
 * the table's room.
 */
#include "tools/datahost/server.h"

#include "tools/datahost/connection.h"

#include <chrono>
#include <memory>

namespace quvanto::datahost {

namespace asio = boost::asio;
using asio::ip::tcp;

Server::Server(asio::io_context& io, Site site, Limits limits)
    : io_(io), site_(std::move(site)), limits_(limits), acceptor_(io), retry_timer_(io)
{
}

std::optional<int> Server::listen(const std::string& address, int port)
{
    boost::system::error_code error;
    tcp::resolver resolver(io_);
    const auto found = resolver.resolve(address, std::to_string(port), tcp::resolver::passive, error);
    if (error || found.empty())
        return std::nullopt;
    const tcp::endpoint endpoint = found.begin()->endpoint();
    acceptor_.open(endpoint.protocol(), error);
    // SO_REUSEADDR only: a second host on a busy port fails loudly instead of sharing it.
    if (!error)
        acceptor_.set_option(tcp::acceptor::reuse_address(true), error);
    if (!error)
        acceptor_.bind(endpoint, error);
    if (!error)
        acceptor_.listen(asio::socket_base::max_listen_connections, error);
    // Reading the bound endpoint back yields the system-chosen port when port is 0; any earlier
    // error skips this and returns nothing.
    const auto bound = error ? tcp::endpoint() : acceptor_.local_endpoint(error);
    if (error)
        return std::nullopt;
    return bound.port();
}

void Server::start()
{
    accept();
}

void Server::stop()
{
    boost::system::error_code ignored;
    acceptor_.close(ignored);
    retry_timer_.cancel();
    table_.close_all();
}

void Server::accept()
{
    acceptor_.async_accept([this](boost::system::error_code error, tcp::socket socket) {
        // After stop() the pending accept still completes, so returning here without re-arming
        // lets the io_context run out of work.
        if (!acceptor_.is_open())
            return;
        if (error) {
            // Out of descriptors or the like: try again shortly rather than spin.
            retry_timer_.expires_after(std::chrono::milliseconds(50));
            retry_timer_.async_wait([this](boost::system::error_code waited) {
                if (!waited)
                    accept();
            });
            return;
        }
        // The Connection is made even without room so refuse_busy can answer on the socket;
        // accept() is re-armed either way.
        const bool room = table_.make_room(limits_.max_connections);
        const auto connection = std::make_shared<Connection>(std::move(socket), site_, limits_, table_);
        if (room)
            connection->start();
        else
            connection->refuse_busy();
        accept();
    });
}

} // namespace quvanto::datahost
