#include "catalogue/record_loading.h"

#include "catalogue/categories.h"
#include "catalogue/program_state.h"
#include "net/data_file.h"
#include "net/data_host.h"
#include "net/http_request.h"
#include "net/request_limits.h"
#include "platform/kit/dialogs.h"
#include "platform/system/threads.h"
#include "platform/text/text_commands.h"

#include <build_settings.h>

namespace quvanto {

Text load_data_file(const Text& file_name)
{
    // The body is read as text where it lies: its bytes are copied only by the decoding itself.
    const Bytes body = http_request(data_host_url() + file_name, request_limits::data_file);
    return decode_data_file(platform::text_view(body), build_settings::data_file_key);
}

RecordList load_record_file(const Text& file_name)
{
    // A category file runs to tens of megabytes: it is decoded where it arrived and split from there.
    Bytes body = http_request(data_host_url() + file_name, request_limits::data_file);
    return platform::split_text(decode_data_file_in_place(body, build_settings::data_file_key), "|");
}

void load_all_categories()
{
    auto state = program_state();
    if (!state)
        return;
    bool any_loaded = false;
    for (const Category* row : categories_in_load_order()) {
        if (platform::worker_stop_requested())
            return;
        RecordList list = load_record_file(row->file_name);
        any_loaded = any_loaded || !list.empty();
        state->records(row->key).replace(std::move(list));
    }
    // Not a single file came through: say so rather than report a finished load.
    platform::popup("提示：", any_loaded ? "数据加载完毕~" : "数据加载失败，请检查网络~", 3000);
}

} // namespace quvanto
