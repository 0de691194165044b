// The real program as a child process against hosts that misbehave: its main window still comes up, and
// closing it ends the program at once with exit code 0.
#include "net/data_file.h"
#include "tests/support/child_process.h"
#include "tests/support/hostile_http_server.h"

#include <build_settings.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace quvanto {
namespace {

using testing::ChildProcess;
using testing::HostileHttpServer;
using Behaviour = HostileHttpServer::Behaviour;

// A home file whose cards' pictures lie on the misbehaving host.
Text home_file(const HostileHttpServer& host)
{
    Text payload;
    for (int card = 1; card <= 9; ++card) {
        const Text n = std::to_string(card);
        payload += "商品图片[" + host.url("/pictures/" + n + ".png") + "]商品名字[商品" + n +
                   "]商品价格[9.9]商品链接[" + host.url("/shop/" + n) + "~]|";
    }
    payload += "更新[2016-12-05 08:00]";
    return encode_data_file(payload, build_settings::data_file_key);
}

TEST(ProgramExit, ClosingTheMainWindowWhileHostsMisbehaveEndsTheProgramAtOnce)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const auto log = std::filesystem::temp_directory_path() / ("program_exit_test." + std::to_string(getpid()));
    for (const Behaviour behaviour : HostileHttpServer::every_behaviour) {
        SCOPED_TRACE(describe(behaviour));
        // Only the home file is served properly: the version file, the hit counter, the category files and
        // the pictures all misbehave.
        HostileHttpServer host(behaviour);
        host.serve("/shuju.ini", home_file(host));
        ChildProcess program(
            {QUVANTO_UNDER_TEST, host.url("/"), host.url("/count/count.asp?id=1&sx=1&ys=43"), "1000", "1500"}, log);
        ASSERT_TRUE(program.started());

        EXPECT_EQ(program.read_line(30000), "main window shown");
        EXPECT_EQ(program.read_line(10000), "closing");
        const auto closing = std::chrono::steady_clock::now();
        EXPECT_EQ(program.wait_exit(5000), 0);
        const auto exit_ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - closing).count();
        ::testing::Test::RecordProperty(std::string("close_to_exit_ms_") + std::to_string(static_cast<int>(behaviour)),
                                        static_cast<int>(exit_ms));
        // The version file, the hit counter, a category file, a picture.
        EXPECT_GE(host.connections(), 4) << "the misbehaving host was asked";
    }
    std::filesystem::remove(log);
}

} // namespace
} // namespace quvanto
