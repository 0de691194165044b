#include "net/data_file.h"

#include "tests/support/child_process.h"
#include "tests/support/temp_folder.h"

#include <build_settings.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using quvanto::Text;
using quvanto::testing::ChildProcess;

// The same text twice: as GBK bytes (this file's ordinary literals) and as UTF-8 (u8 literals).
#define GBK_AND_UTF8(text) text, reinterpret_cast<const char*>(u8##text)

class PublishTest : public ::testing::Test
{
protected:
    struct Run
    {
        int status = -1;
        std::string message;
    };

    Run run(const std::vector<std::string>& command)
    {
        const fs::path messages = dir_ / "messages.log";
        ChildProcess child(command, messages);
        Run run;
        run.status = child.wait_exit(20000).value_or(-1);
        run.message = folder_.read_file("messages.log");
        fs::remove(messages);
        return run;
    }

    Run publish(const std::vector<std::string>& arguments)
    {
        std::vector<std::string> command{QUVANTO_PUBLISH};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return run(command);
    }

    // quvanto-publish with its standard output on `stdout_file`, as a shell redirect opens it.
    Run publish_with_stdout(const std::vector<std::string>& arguments, const fs::path& stdout_file)
    {
        std::vector<std::string> command{
            "/bin/sh", "-c", "out=$1; shift; exec \"$@\" > \"$out\"", "sh", stdout_file.string(), QUVANTO_PUBLISH};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return run(command);
    }

    std::vector<std::string> files() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_))
            names.push_back(entry.path().filename().string());
        return names;
    }

    quvanto::testing::TempFolder folder_{"publish_test"};
    const fs::path dir_ = folder_.path();
};

TEST_F(PublishTest, RoundTrip)
{
    struct Case
    {
        const char* label;
        Text gbk;
        std::string utf8;
    };
    const Case cases[] = {
        {"records",
         GBK_AND_UTF8(
             "商品名字[Lumo 纯银项链]商品价格[￥9.90]优惠券链接[]|\n商品名字[帆布包·双肩]|\n更新[2016-12-05]")},
        {"version file with CR LF", GBK_AND_UTF8("最新版本[20161205]\r\n公告[欢迎使用！]\r\n")},
        {"plain ASCII", GBK_AND_UTF8("id=1|x=2|")},
        {"empty source", GBK_AND_UTF8("")},
    };
    const Text tail = quvanto::data_file_check_tail(build_settings::data_file_key);
    for (const Case& c : cases) {
        folder_.write_file("source.txt", c.utf8);
        ASSERT_EQ(publish({(dir_ / "source.txt").string(), (dir_ / "out.dat").string()}).status, 0) << c.label;
        const std::string file = folder_.read_file("out.dat");

        ASSERT_EQ(file.size(), 2 * c.gbk.size() + tail.size()) << c.label;
        EXPECT_EQ(file.substr(file.size() - tail.size()), tail) << c.label;
        const std::string body = file.substr(0, file.size() - tail.size());
        EXPECT_EQ(body.find_first_not_of("0123456789ABCDEF"), std::string::npos) << c.label << ": upper-case hex";
        EXPECT_EQ(quvanto::decode_data_file(file, build_settings::data_file_key), c.gbk) << c.label;

        ASSERT_EQ(publish({"--decode", (dir_ / "out.dat").string(), (dir_ / "back.txt").string()}).status, 0)
            << c.label;
        EXPECT_EQ(folder_.read_file("back.txt"), c.utf8) << c.label;
    }
}

TEST_F(PublishTest, RefusedSourcesLeaveNoFile)
{
    struct Case
    {
        const char* label;
        std::string utf8;
        const char* line;
    };
    const Case cases[] = {
        {"a character GBK lacks", reinterpret_cast<const char*>(u8"商品名字[好]|\n商品名字[\U0001F600]|\n"), "line 2"},
        {"a zero byte", std::string("a|\nb|\nc\0d|\n", 11), "line 3"},
        {"malformed UTF-8", "ok|\xC3(|\n", "line 1"},
        {"a byte-order mark after the start", "\xEF\xBB\xBFok|\n\xEF\xBB\xBFno|\n", "line 2"},
        {"a cut-off character at the end", "ok|\n\xE5\x95", "line 2"},
    };
    for (const Case& c : cases) {
        folder_.write_file("source.txt", c.utf8);
        const Run run = publish({(dir_ / "source.txt").string(), (dir_ / "out.dat").string()});
        EXPECT_EQ(run.status, 1) << c.label;
        EXPECT_NE(run.message.find(c.line), std::string::npos) << c.label << ": " << run.message;
        EXPECT_EQ(std::count(run.message.begin(), run.message.end(), '\n'), 1) << c.label << ": one line";
        EXPECT_EQ(files(), std::vector<std::string>{"source.txt"}) << c.label;

        // An existing output, and one behind a link, keep their content.
        folder_.write_file("real.dat", "old");
        fs::create_symlink("real.dat", dir_ / "link.dat");
        for (const char* target : {"real.dat", "link.dat"})
            EXPECT_EQ(publish({(dir_ / "source.txt").string(), (dir_ / target).string()}).status, 1) << c.label;
        EXPECT_EQ(folder_.read_file("real.dat"), "old") << c.label;
        fs::remove(dir_ / "real.dat");
        fs::remove(dir_ / "link.dat");
    }
}

TEST_F(PublishTest, LeadingByteOrderMarkIsSkipped)
{
    folder_.write_file("source.txt", std::string("\xEF\xBB\xBF") + reinterpret_cast<const char*>(u8"商品名字[包]|\n"));
    ASSERT_EQ(publish({(dir_ / "source.txt").string(), (dir_ / "out.dat").string()}).status, 0);
    EXPECT_EQ(quvanto::decode_data_file(folder_.read_file("out.dat"), build_settings::data_file_key),
              Text("商品名字[包]|\n"));
}

// What an output path is decides how it is written: a link stays a link, a file keeps its mode.
TEST_F(PublishTest, OutputsAreWrittenAccordingToWhatTheyAre)
{
    folder_.write_file("source.txt", "id=1|");
    const std::string source = (dir_ / "source.txt").string();
    const std::string expected = quvanto::encode_data_file("id=1|", build_settings::data_file_key);

    fs::create_directory(dir_ / "webroot");
    folder_.write_file("real.dat", "old");
    fs::create_symlink("../real.dat", dir_ / "webroot" / "link.dat");
    ASSERT_EQ(publish({source, (dir_ / "webroot" / "link.dat").string()}).status, 0);
    EXPECT_TRUE(fs::is_symlink(dir_ / "webroot" / "link.dat")) << "a link is written through, not replaced";
    EXPECT_EQ(folder_.read_file("real.dat"), expected);

    folder_.write_file("private.dat", "old");
    fs::permissions(dir_ / "private.dat", fs::perms::owner_read | fs::perms::owner_write);
    fs::create_hard_link(dir_ / "private.dat", dir_ / "other-name.dat");
    ASSERT_EQ(publish({source, (dir_ / "private.dat").string()}).status, 0);
    EXPECT_EQ(folder_.read_file("private.dat"), expected);
    EXPECT_EQ(fs::status(dir_ / "private.dat").permissions(), fs::perms::owner_read | fs::perms::owner_write)
        << "a replaced file keeps its mode";
    EXPECT_EQ(folder_.read_file("other-name.dat"), "old") << "as --help says: other hard links keep the old content";

    // "-" is standard output, here a file the shell opened.
    ASSERT_EQ(publish_with_stdout({source, "-"}, dir_ / "stdout.dat").status, 0);
    EXPECT_EQ(folder_.read_file("stdout.dat"), expected);
    EXPECT_FALSE(fs::exists(dir_ / "-"));
    ASSERT_EQ(publish_with_stdout({"--decode", (dir_ / "stdout.dat").string(), "-"}, dir_ / "back.txt").status, 0);
    EXPECT_EQ(folder_.read_file("back.txt"), "id=1|");

    std::vector<std::string> names = files();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"back.txt", "other-name.dat", "private.dat", "real.dat", "source.txt",
                                               "stdout.dat", "webroot"}))
        << "no temporary file is left behind";
}

TEST_F(PublishTest, DecodeRefusesFilesThatFailTheCheck)
{
    const Text valid = quvanto::encode_data_file("abc|", build_settings::data_file_key);
    struct Case
    {
        const char* label;
        std::string file;
    };
    const Case cases[] = {
        {"made with another key", quvanto::encode_data_file("abc|", "zzzzzzz")},
        {"line end after the tail", valid + "\n"},
        {"truncated", valid.substr(0, valid.size() - 1)},
        {"not a data file", "<html>404</html>"},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        folder_.write_file("in.dat", c.file);
        const Run run = publish({"--decode", (dir_ / "in.dat").string(), (dir_ / "out.txt").string()});
        EXPECT_EQ(run.status, 1) << c.label;
        EXPECT_NE(run.message.find("check tail"), std::string::npos) << c.label << ": " << run.message;
        EXPECT_FALSE(fs::exists(dir_ / "out.txt")) << c.label;
        fs::remove(dir_ / "in.dat");
        EXPECT_EQ(files(), std::vector<std::string>{}) << c.label;
    }
}

} // namespace
