// Each of the program's requests against a loopback server whose body keeps a schedule, through the
// routine that makes it: a body within the limits of that request's kind shows, one just past them brings
// nothing. A caller that used another kind's limits, or none, would turn one of its cases round.
#include "catalogue/categories.h"
#include "catalogue/home_list.h"
#include "catalogue/main_window_names.h"
#include "catalogue/picture_loader.h"
#include "catalogue/record_loading.h"
#include "net/data_file.h"
#include "net/data_host.h"
#include "net/request_limits.h"
#include "platform/runtime/runtime.h"
#include "platform/system/threads.h"
#include "platform/testing/testing.h"
#include "tests/support/catalogue_test_window.h"
#include "tests/support/divided_request_times.h"
#include "tests/support/paced_http_server.h"
#include "tests/support/png_maker.h"
#include "updates/hit_counter.h"
#include "updates/version_check.h"

#include <gtest/gtest.h>

#include <build_settings.h>

#include <algorithm>
#include <chrono>
#include <string>

namespace quvanto::testing {
namespace {

using namespace std::chrono_literals;

// A data file made with the build's key: `payload`, then spaces as far as `size` allows (a data file's
// length is odd).
Bytes data_file(const Text& payload, std::size_t size)
{
    const std::size_t tail = data_file_check_tail(build_settings::data_file_key).size();
    Text padded = payload;
    if (size > tail)
        padded.resize(std::max(padded.size(), (size - tail) / 2), ' ');
    const Text file = encode_data_file(padded, build_settings::data_file_key);
    return Bytes(file.begin(), file.end());
}

Bytes version_file(std::size_t size)
{
    return data_file("公告[今天有新活动]", size);
}

Bytes records_file(std::size_t size)
{
    return data_file("商品名字[口红]|end", size);
}

Bytes counter_reply(std::size_t size)
{
    const Text reply = "document.write('43');";
    Bytes bytes(reply.begin(), reply.end());
    bytes.resize(std::max(bytes.size(), size), ' ');
    return bytes;
}

// A small PNG; bytes after its end are no part of the picture.
Bytes picture(std::size_t size)
{
    Bytes bytes = solid_png(4, 4);
    bytes.resize(std::max(bytes.size(), size), 0);
    return bytes;
}

class RequestKinds : public CatalogueWindowTest
{
protected:
    void SetUp() override
    {
        CatalogueWindowTest::SetUp();
        deal_list()->add_template_element(1, platform::ElementKind::picture, 5, 5, 240, 240, false);
    }

    // The data host's file `name` sends the program on to the paced server.
    void send_on(const Text& name, const PacedHttpServer& server)
    {
        host_.server().serve("/" + name, {.status = 302, .headers = {{"Location", server.url("/" + name)}}});
    }

public:
    // Each caller fetches its file as the start or a click does, and says whether what it brought shows.

    bool notice_shown(const PacedHttpServer& server)
    {
        send_on("quvanto.dat", server);
        const std::size_t before = popups().size();
        check_version_and_notice();
        return popups().size() > before && popups().back().text == "今天有新活动";
    }

    // The hit counter's reply shows nowhere: the server tells whether the program read it to its end.
    bool counter_read(const PacedHttpServer& server)
    {
        set_counter_url(server.url("/count/count.asp?id=20161205&sx=1&ys=43"));
        report_start_to_hit_counter();
        EXPECT_TRUE(wait_for([&] { return server.ended_answers() == 1; }));
        return server.whole_answers() == 1;
    }

    bool home_page_filled(const PacedHttpServer& server)
    {
        send_on(home_file_name, server);
        platform::control(names::main_window, names::page_label).set_caption({});
        EXPECT_TRUE(platform::run_thread(load_home_data));
        EXPECT_TRUE(wait_for([&] { return page_label_written(); }));
        return deal_list()->card_count() > 0;
    }

    // The first file in load order comes from the paced server; the data host has none of the others.
    bool category_list_filled(const PacedHttpServer& server)
    {
        const Category& first = *categories_in_load_order().front();
        send_on(first.file_name, server);
        const std::size_t before = popups().size();
        EXPECT_TRUE(platform::run_thread(load_all_categories));
        EXPECT_TRUE(wait_for([&] { return popups().size() > before; }));
        return !state_->records(first.key).get()->empty();
    }

    bool picture_shown(const PacedHttpServer& server)
    {
        const auto list = deal_list();
        const platform::DealList::Generation generation = list->delete_all();
        list->set_text(generation, list->append_card(generation), 1, server.url("/1.png"));
        list->set_page(1);
        load_page_pictures();
        return list->value(1, 1) > 0;
    }
};

struct Caller
{
    const char* name;
    platform::TransferLimits kind;
    // Its file as the server sends it, padded to `size` bytes where the file allows.
    Bytes (*file)(std::size_t size);
    bool (RequestKinds::*fetch)(const PacedHttpServer& server);
};

const Caller version_check{"version file and notice", request_limits::start_up, version_file,
                           &RequestKinds::notice_shown};
const Caller card_picture{"card picture", request_limits::picture, picture, &RequestKinds::picture_shown};
const Caller callers[] = {
    version_check,
    {"hit counter", request_limits::start_up, counter_reply, &RequestKinds::counter_read},
    {"home file", request_limits::data_file, records_file, &RequestKinds::home_page_filled},
    {"category file", request_limits::data_file, records_file, &RequestKinds::category_list_filled},
    card_picture,
};

// Each kind's time limit divided down to two seconds: a file that drips in over a quarter of it shows, one
// that drips over 1.6 of it is abandoned. The quarter leaves room for a machine busy with other work, yet
// is more than a picture's limit would leave of a data file's. Pieces 50 ms apart keep the transfer from ever
// stalling.
TEST_F(RequestKinds, EachCallerEndsAtItsKindsTimeLimit)
{
    struct Case
    {
        std::chrono::milliseconds body_takes;
        bool shows;
    };
    constexpr std::chrono::milliseconds gap = 50ms;
    for (const Caller& caller : callers) {
        const DividedRequestTimes divided(static_cast<int>(caller.kind.time_limit / 2s));
        for (const Case& c : {Case{500ms, true}, Case{3200ms, false}}) {
            SCOPED_TRACE(std::string(caller.name) + ", a file over " + std::to_string(c.body_takes.count()) + " ms");
            const PacedHttpServer server(caller.file(0), static_cast<int>(c.body_takes / gap) + 1, gap);
            EXPECT_EQ((this->*caller.fetch)(server), c.shows);
        }
    }
}

// The largest file within the kind's size limit shows; the next larger one brings nothing. The data
// files' 256 MB are left to their time limit above.
TEST_F(RequestKinds, EachCallerTakesAFileOfItsKindsSizeLimitAndNoMore)
{
    struct Case
    {
        const Caller& caller;
        std::size_t largest_within;
        std::size_t smallest_past;
    };
    const std::size_t version_limit = version_check.kind.body_size_limit;
    const std::size_t picture_limit = card_picture.kind.body_size_limit;
    // A data file's length is odd: the limit itself is even.
    const Case cases[] = {{version_check, version_limit - 1, version_limit + 1},
                          {card_picture, picture_limit, picture_limit + 1}};
    for (const Case& c : cases) {
        for (const std::size_t size : {c.largest_within, c.smallest_past}) {
            SCOPED_TRACE(std::string(c.caller.name) + ", a file of " + std::to_string(size) + " bytes");
            const Bytes file = c.caller.file(size);
            ASSERT_EQ(file.size(), size);
            const PacedHttpServer server(file, 1, 0ms);
            EXPECT_EQ((this->*c.caller.fetch)(server), size == c.largest_within);
        }
    }
}

} // namespace
} // namespace quvanto::testing
