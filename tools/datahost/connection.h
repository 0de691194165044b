#pragma once

#include "tools/datahost/connection_table.h"
#include "tools/datahost/limits.h"
#include "tools/datahost/site.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/file.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/serializer.hpp>
#include <boost/beast/http/string_body.hpp>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quvanto::datahost {

// One client connection: reads request heads within their deadlines and answers each with a file of
// the site, the hit counter's page or an error, keeping the connection for the next request when the
// client asks for it. Lives as long as one of its operations is pending; runs on the host's one thread.
class Connection : public std::enable_shared_from_this<Connection>
{
public:
    Connection(boost::asio::ip::tcp::socket socket, const Site& site, const Limits& limits, ConnectionTable& table);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void start();
    // Answers 503 without reading a request: the host is full of busy connections.
    void refuse_busy();
    // Closes the socket at once; pending operations end with an error and do nothing more.
    void close();
    // Waiting for a request or lingering after the last one, rather than sending a response.
    bool waiting() const { return state_ != State::sending; }

private:
    enum class State { waiting_for_head, sending, lingering, closed };
    using StringResponse = boost::beast::http::response<boost::beast::http::string_body>;

    void read_head(std::chrono::milliseconds deadline);
    void on_head(boost::beast::error_code error);
    void answer(const boost::beast::http::request<boost::beast::http::empty_body>& request);
    void send_text(boost::beast::http::status status, std::string body, const char* type, bool keep_alive);
    bool send_file(const std::filesystem::path& file, bool with_body, bool keep_alive);
    void send_next_chunk();
    void finish(bool keep_alive);
    void linger();
    void drain();
    void log(const std::string& method, const std::string& target, int status);

    boost::beast::tcp_stream stream_;
    const Site& site_;
    const Limits& limits_;
    ConnectionTable& table_;
    ConnectionTable::Place place_;
    State state_ = State::waiting_for_head;
    std::string remote_;
    boost::beast::flat_buffer buffer_;
    std::optional<boost::beast::http::request_parser<boost::beast::http::empty_body>> parser_;

    // The file being sent: its head, then its bytes chunk by chunk.
    boost::beast::file file_;
    std::uint64_t file_left_ = 0;
    bool keep_alive_ = false;
    boost::beast::http::response<boost::beast::http::empty_body> file_head_;
    std::optional<boost::beast::http::response_serializer<boost::beast::http::empty_body>> file_head_writer_;
    std::vector<char> chunk_;
};

} // namespace quvanto::datahost
