#include "catalogue/record_loading.h"

#include "catalogue/categories.h"
#include "catalogue/program_state.h"
#include "net/data_file.h"
#include "net/data_host.h"
#include "net/http_request.h"
#include "net/request_limits.h"
#include "platform/deal_list/deal_list.h"
#include "platform/kit/dialogs.h"
#include "platform/system/threads.h"

#include <build_settings.h>

namespace quvanto {

namespace {

// Each record becomes a card: a file may hold no more records than the deal list takes cards.
static_assert(request_limits::data_file_record_limit == static_cast<std::size_t>(platform::DealList::card_limit));

// A data file as the data host sends it; empty when the download failed.
Bytes fetch_data_file(const Text& file_name)
{
    return http_request(data_host_url() + file_name, request_limits::data_file);
}

} // namespace

RecordList load_record_file(const Text& file_name)
{
    // A category file runs to tens of megabytes: it is decoded where it arrived, and its records are
    // positions in that buffer.
    Bytes file = fetch_data_file(file_name);
    const std::size_t length = decode_data_file_in_place(file, build_settings::data_file_key).size();
    // More records than a list may hold count as a failed download.
    return RecordList::split(std::move(file), length, request_limits::data_file_record_limit).value_or(RecordList());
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
