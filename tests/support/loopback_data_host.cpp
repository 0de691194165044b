/*
 * Points the program's data host and counter addresses at a LoopbackServer for as long as a
 * LoopbackDataHost lives. It can also switch them to a refused port and back, to make the host
 * unreachable. serve_data_file encodes each payload with the build's key before registering it.
 */
#include "loopback_data_host.h"

#include "net/data_file.h"
#include "net/data_host.h"
#include "updates/hit_counter.h"

#include <build_settings.h>

#include <string>

namespace quvanto::testing {

namespace {
// Appended to both the live and the closed address, so only host and port differ between them.
constexpr char counter_path[] = "/count/count.asp?id=20161205&sx=1&ys=43";
}

LoopbackDataHost::LoopbackDataHost()
{
    come_up();
}

LoopbackDataHost::~LoopbackDataHost()
{
    set_data_host_url(build_settings::data_host_url);
    set_counter_url(build_settings::counter_url);
}

void LoopbackDataHost::serve_data_file(const platform::Text& name, const platform::Text& payload, int delay_ms)
{
    LoopbackServer::Response response;
    response.body = encode_data_file(payload, build_settings::data_file_key);
    response.delay_ms = delay_ms;
    server_.serve("/" + name, std::move(response));
}

void LoopbackDataHost::go_down()
{
    const platform::Text closed = "http://127.0.0.1:" + std::to_string(closed_loopback_port());
    set_data_host_url(closed + "/");
    set_counter_url(closed + counter_path);
}

void LoopbackDataHost::come_up()
{
    set_data_host_url(server_.url("/"));
    set_counter_url(server_.url(counter_path));
}

} // namespace quvanto::testing
