#include "loopback_data_host.h"

#include "net/data_file.h"
#include "net/data_host.h"

#include <build_settings.h>

#include <string>

namespace quvanto::testing {

LoopbackDataHost::LoopbackDataHost()
{
    come_up();
}

LoopbackDataHost::~LoopbackDataHost()
{
    set_data_host_url(build_settings::data_host_url);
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
    set_data_host_url("http://127.0.0.1:" + std::to_string(closed_loopback_port()) + "/");
}

void LoopbackDataHost::come_up()
{
    set_data_host_url(server_.url("/"));
}

} // namespace quvanto::testing
