/*
 * Runs one client connection as a chain of asynchronous steps. read_head parses a request head
 * under a single deadline, then on_head and answer choose a reply, and send_text, or send_file
 * followed by send_next_chunk, writes it. After the reply, finish either reads the next head or
 * lingers and drains before closing. Each completion handler holds a shared_ptr to the connection,
 * so it stays alive while any operation is pending. state_ tells the connection table whether the
 * connection is waiting or sending, and close is the one exit, guarded so that it leaves the table
 * only once.
 */
#include "tools/datahost/connection.h"

#include "tools/datahost/served_files.h"

#include <boost/asio/write.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>

#include <algorithm>
#include <string_view>

namespace quvanto::datahost {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

namespace {

constexpr std::size_t chunk_size = 64 * 1024;
constexpr std::string_view counter_path = "/count/count.asp";

} // namespace

Connection::Connection(asio::ip::tcp::socket socket, const Site& site, const Limits& limits, ConnectionTable& table)
    : stream_(std::move(socket)), site_(site), limits_(limits), table_(table), place_(table.enter(this)),
      buffer_(limits.max_head_bytes * 2)
{
    beast::error_code ignored;
    const auto remote = stream_.socket().remote_endpoint(ignored);
    // remote_endpoint fails when the peer has already gone; the log then shows "-" as the client
    // address.
    remote_ = ignored ? "-" : remote.address().to_string();
    stream_.socket().set_option(asio::ip::tcp::no_delay(true), ignored);
}

Connection::~Connection()
{
    close();
}

void Connection::close()
{
    // close is reached from the destructor, from handlers, from make_room and from close_all, so
    // this guard keeps table_.leave from erasing the same list iterator twice.
    if (state_ == State::closed)
        return;
    state_ = State::closed;
    table_.leave(place_);
    stream_.close();
}

void Connection::start()
{
    read_head(limits_.head_deadline);
}

void Connection::refuse_busy()
{
    state_ = State::sending;
    send_text(http::status::service_unavailable, "busy, try again\n", "text/plain", false);
}

void Connection::read_head(std::chrono::milliseconds deadline)
{
    state_ = State::waiting_for_head;
    table_.now_waiting(place_);
    // A beast parser handles one message only, so each request on a kept-alive connection gets a
    // fresh one.
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(limits_.max_head_bytes));
    // One expiry for the whole head: a client that sends a byte now and then gains nothing.
    stream_.expires_after(deadline);
    http::async_read(stream_, buffer_, *parser_,
                     [self = shared_from_this()](beast::error_code error, std::size_t) { self->on_head(error); });
}

void Connection::on_head(beast::error_code error)
{
    // Handlers of operations cancelled by close still run, with an error, and must do nothing
    // more.
    if (state_ == State::closed)
        return;
    if (!error) {
        state_ = State::sending;
        answer(parser_->get());
        return;
    }
    // The client left, reset the connection or ran past its deadline: the connection closes with
    // no response and no log line.
    if (error == http::error::end_of_stream || error == beast::error::timeout || error == asio::error::eof ||
        error == asio::error::connection_reset) {
        close();
        return;
    }
    state_ = State::sending;
    if (error == http::error::header_limit) {
        // Tell a request line that alone is too long from a head with too many or too long fields: the
        // parser has taken the request line once its target is known.
        const bool line_too_long = parser_->get().target().empty();
        const auto status = line_too_long ? http::status::uri_too_long : http::status::bad_request;
        log("-", "-", static_cast<int>(status));
        send_text(status, line_too_long ? "request line too long\n" : "request head too large\n", "text/plain", false);
        return;
    }
    log("-", "-", 400);
    send_text(http::status::bad_request, "bad request\n", "text/plain", false);
}

void Connection::answer(const http::request<http::empty_body>& request)
{
    const std::string method(request.method_string());
    const std::string target(request.target());
    const bool keep_alive = request.keep_alive();
    const auto reply = [&](http::status status, std::string body) {
        log(method, target, static_cast<int>(status));
        send_text(status, std::move(body), "text/plain", keep_alive);
    };
    // A target over max_target_bytes (8 KiB by default) gets 414 and the connection closes; the
    // log keeps only its first 64 characters.
    if (target.size() > limits_.max_target_bytes) {
        log(method, target.substr(0, 64) + "...", 414);
        send_text(http::status::uri_too_long, "request line too long\n", "text/plain", false);
        return;
    }
    if (request.method() != http::verb::get && request.method() != http::verb::head)
        return reply(http::status::method_not_allowed, "only GET and HEAD\n");

    // Only the part before '?' is decoded and matched; e.g. "/count/count.asp?id=7" gives the path
    // "/count/count.asp" and passes "id=7" to count_hit, still escaped.
    const auto mark = target.find('?');
    const auto path = percent_decode(std::string_view(target).substr(0, mark));
    if (!path)
        return reply(http::status::bad_request, "bad escape in the path\n");
    // The match is made after decoding, so an escaped form of the counter path is counted too.
    if (*path == counter_path) {
        site_.count_hit(mark == std::string::npos ? std::string() : target.substr(mark + 1));
        log(method, target, 200);
        send_text(http::status::ok, "<html><body>counted</body></html>\n", "text/html; charset=utf-8", keep_alive);
        return;
    }
    const auto file = resolve_file(site_.root, *path);
    // HEAD gets the same head and Content-Length as GET but no body; a file that resolves but
    // cannot be opened falls through to 404.
    if (file && send_file(*file, request.method() == http::verb::get, keep_alive)) {
        log(method, target, 200);
        return;
    }
    reply(http::status::not_found, "not found\n");
}

void Connection::send_text(http::status status, std::string body, const char* type, bool keep_alive)
{
    // 11 is HTTP/1.1.
    auto response = std::make_shared<StringResponse>(status, 11, std::move(body));
    response->set(http::field::content_type, type);
    response->keep_alive(keep_alive);
    response->prepare_payload();
    stream_.expires_after(limits_.write_stall);
    http::async_write(stream_, *response,
                      [self = shared_from_this(), response, keep_alive](beast::error_code error, std::size_t) {
                          if (error)
                              self->close();
                          else
                              self->finish(keep_alive);
                      });
}

bool Connection::send_file(const std::filesystem::path& path, bool with_body, bool keep_alive)
{
    beast::error_code error;
    // A file left over from an earlier request on this connection is closed first; the error from
    // closing one that is not open is ignored.
    file_.close(error);
    file_.open(path.c_str(), beast::file_mode::scan, error);
    const std::uint64_t size = error ? 0 : file_.size(error);
    if (error)
        return false;
    file_left_ = with_body ? size : 0;
    keep_alive_ = keep_alive;
    file_head_ = {};
    file_head_.result(http::status::ok);
    file_head_.version(11);
    file_head_.set(http::field::content_type, content_type(path));
    file_head_.content_length(size);
    file_head_.keep_alive(keep_alive);
    // The serializer is a member because async_write_header uses it until completion.
    file_head_writer_.emplace(file_head_);
    stream_.expires_after(limits_.write_stall);
    http::async_write_header(stream_, *file_head_writer_,
                             [self = shared_from_this()](beast::error_code e, std::size_t) {
                                 if (e)
                                     self->close();
                                 else
                                     self->send_next_chunk();
                             });
    return true;
}

void Connection::send_next_chunk()
{
    // All promised bytes are sent; for HEAD this happens straight after the head, since file_left_
    // starts at 0.
    if (file_left_ == 0) {
        beast::error_code ignored;
        file_.close(ignored);
        finish(keep_alive_);
        return;
    }
    chunk_.resize(chunk_size);
    beast::error_code error;
    const std::size_t got =
        file_.read(chunk_.data(), static_cast<std::size_t>(std::min<std::uint64_t>(chunk_size, file_left_)), error);
    if (error || got == 0) {
        // The file shrank while it was sent: the client cannot get the length it was promised.
        close();
        return;
    }
    file_left_ -= got;
    stream_.expires_after(limits_.write_stall);
    // chunk_ is reused for every write; the next read into it starts only after this write
    // completes.
    asio::async_write(stream_, asio::buffer(chunk_.data(), got),
                      [self = shared_from_this()](beast::error_code e, std::size_t) {
                          if (e)
                              self->close();
                          else
                              self->send_next_chunk();
                      });
}

void Connection::finish(bool keep_alive)
{
    if (state_ == State::closed)
        return;
    if (keep_alive)
        read_head(limits_.keep_alive_idle);
    else
        linger();
}

void Connection::linger()
{
    state_ = State::lingering;
    // A lingering connection counts as waiting, so make_room may close it for a new client.
    table_.now_waiting(place_);
    beast::error_code ignored;
    // Shutting down the send side ends the response for the client while its remaining bytes can
    // still be read.
    stream_.socket().shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
    // One expiry for the whole drain, however much the client still sends.
    stream_.expires_after(limits_.linger);
    chunk_.resize(chunk_size);
    drain();
}

void Connection::drain()
{
    stream_.async_read_some(asio::buffer(chunk_), [self = shared_from_this()](beast::error_code error, std::size_t) {
        // Received bytes are discarded; the drain ends on any error, including the linger timeout
        // and the client's own close.
        if (error)
            self->close();
        else if (self->state_ == State::lingering)
            self->drain();
    });
}

void Connection::log(const std::string& method, const std::string& target, int status)
{
    site_.log_request(remote_ + " " + method + " " + target + " " + std::to_string(status));
}

} // namespace quvanto::datahost
