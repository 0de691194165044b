/*
 * Fetches and decodes the version file, cuts out its tagged fields, and shows any notice before
 * anything else. A missing or matching version lets start go on. Otherwise an update is offered in
 * a yes/no box or, when forced, opened outright.
 */
#include "updates/version_check.h"

#include "net/data_file.h"
#include "net/data_host.h"
#include "net/http_request.h"
#include "net/open_url.h"
#include "net/request_limits.h"
#include "net/shown_text.h"
#include "net/text_between.h"
#include "platform/kit/dialogs.h"
#include "platform/text/text_commands.h"

#include <build_settings.h>

namespace quvanto {

namespace {
// Milliseconds the notice popup is shown.
constexpr int notice_display_ms = 5000;
}

VersionInfo cut_version_info(const Text& decoded_text)
{
    VersionInfo info;
    info.latest_version = shown_text_between(decoded_text, "最新版本[", "]", version_text_limits::latest_version);
    info.update_notes = shown_text_between(decoded_text, "更新内容[", "]", version_text_limits::update_notes);
    info.notice = shown_text_between(decoded_text, "公告[", "]", version_text_limits::notice);
    info.forced_update = text_between(decoded_text, "是否强制更新[", "]");
    info.update_address = text_between(decoded_text, "更新地址[", "]");
    return info;
}

VersionCheckOutcome check_version_and_notice()
{
    const Text file_text = platform::to_text(http_request(data_host_url() + "quvanto.dat", request_limits::start_up));
    const VersionInfo info = cut_version_info(decode_data_file(file_text, build_settings::data_file_key));

    if (!info.notice.empty())
        platform::popup("公告 :", info.notice, notice_display_ms);

    // An empty latest version counts as current, so no update is offered.
    if (info.latest_version.empty() || info.latest_version == current_version)
        return VersionCheckOutcome::start_goes_on;

    // Any word other than 是 makes the update optional, and answering no still lets start go on.
    if (info.forced_update != "是") {
        const platform::MessageBoxAnswer answer =
            platform::message_box("有新版本是否更新？ \r\n" + info.update_notes, platform::MessageBoxStyle::yes_no);
        if (answer == platform::MessageBoxAnswer::yes)
            open_url(info.update_address);
        return VersionCheckOutcome::start_goes_on;
    }

    // For a forced update, the popup lists both versions and the notes, then the update address
    // opens.
    platform::popup("有新版本 :", Text("当前版本为:") + current_version + "\r\n，最新版本：" + info.latest_version +
                                      "\r\n" + info.update_notes);
    open_url(info.update_address);
    return VersionCheckOutcome::program_ended;
}

} // namespace quvanto
