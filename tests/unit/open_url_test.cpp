/*
 * Tests open_url by putting a stub xdg-open script first on PATH, so whatever starts the opener
 * runs the stub instead. The stub appends its argument count and each argument to a log, which
 * shows exactly what was passed. The fixture restores PATH in TearDown. The opener runs apart from
 * the test, so wait_for_log polls until the expected number of lines appears.
 */
#include "net/open_url.h"

#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using quvanto::Text;

// Puts a stub opener first on PATH that appends its argument count and arguments to a log file.
class OpenUrlTest : public testing::Test
{
protected:
    void SetUp() override
    {
        log_ = folder_.path() / "opened.log";
        folder_.write_file("xdg-open",
                           "#!/bin/sh\n"
                           "{ printf 'argc=%s\\n' \"$#\"; for a; do printf 'arg=%s\\n' \"$a\"; done; } >> \"" +
                               log_.string() + "\"\n",
                           true);
        old_path_ = std::getenv("PATH") ? std::getenv("PATH") : "";
        // Prepending the folder makes the stub win over any real opener later on PATH.
        setenv("PATH", (folder_.path().string() + ":" + old_path_).c_str(), 1);
    }

    void TearDown() override { setenv("PATH", old_path_.c_str(), 1); }

    // The log once it holds `lines` lines, or what it holds after a bounded wait.
    std::string wait_for_log(std::size_t lines) const
    {
        std::string text;
        // Polls up to 500 × 10 ms, five seconds in all.
        for (int attempt = 0; attempt < 500; ++attempt) {
            std::ifstream in(log_);
            std::stringstream content;
            content << in.rdbuf();
            text = content.str();
            if (static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) >= lines)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return text;
    }

    quvanto::testing::TempFolder folder_{"quvanto-open-url"};
    fs::path log_;
    std::string old_path_;
};

TEST_F(OpenUrlTest, WebLinkArrivesOnceAsOneArgument)
{
    quvanto::open_url("http://a.b/p?q=x y;touch \"$HOME/x\"&r=1|z");
    // Blanks become %20 while ;, ", $, & and | stay as they are. argc=1 shows the link arrives
    // whole, not split apart.
    EXPECT_EQ(wait_for_log(2), "argc=1\narg=http://a.b/p?q=x%20y;touch%20\"$HOME/x\"&r=1|z\n");
}

TEST_F(OpenUrlTest, BlanksAroundAWebLinkAreTrimmed)
{
    // Both the leading blanks and the trailing blank and bytes are removed.
    quvanto::open_url("  http://a.b/x \xA1\xA1");
    EXPECT_EQ(wait_for_log(2), "argc=1\narg=http://a.b/x\n");
}

TEST_F(OpenUrlTest, ChineseTextReachesTheOpenerAsUtf8PercentEncoding)
{
    quvanto::open_url("http://x.test/中文路径?q=优惠");
    // Each non-ASCII character becomes its UTF-8 bytes, percent-encoded, three bytes per character
    // here.
    EXPECT_EQ(wait_for_log(2), "argc=1\narg=http://x.test/%E4%B8%AD%E6%96%87%E8%B7%AF%E5%BE%84?q=%E4%BC%98%E6%83%A0\n");
}

TEST_F(OpenUrlTest, OtherSchemesAndTheEmptyLinkAreDropped)
{
    for (const Text& link : {Text(), Text("file:///etc/passwd"), Text("javascript:alert(1)"), Text("-h"),
                             Text(" file:///etc/passwd"), Text(" "), Text("httpx://a.b/")})
        quvanto::open_url(link);
    // A web link after them shows the opener has run; a dropped link would have started before it.
    quvanto::open_url("HTTPS://A.B/end");
    // The pause gives any opener that was started by mistake time to write to the log.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // Upper-case HTTPS is accepted and passed on unchanged.
    EXPECT_EQ(wait_for_log(2), "argc=1\narg=HTTPS://A.B/end\n");
}

} // namespace
