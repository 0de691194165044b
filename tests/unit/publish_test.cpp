#include "net/data_file.h"
#include "net/request_limits.h"

#include "tests/support/child_process.h"
#include "tests/support/temp_folder.h"

#include <build_settings.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using quvanto::Text;
using quvanto::testing::ChildProcess;

// A run under ptrace: the system calls it entered, in order, and its wait status.
struct TracedRun
{
    int status = 0;
    std::vector<long> calls;
};

// Runs `arguments` traced, recording each system call it enters. With a `signal_number`, the run is sent
// that signal when it first enters `stop_call` and is let run on untraced. Nothing when it cannot be traced.
std::optional<TracedRun> run_traced(const std::vector<std::string>& arguments, long stop_call = -1,
                                    int signal_number = 0)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        // The run meets each signal with its own handling, however the test was started (nohup ignores
        // SIGHUP, and an ignored signal stays ignored across exec, which publish respects).
        for (const int stopping : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
            signal(stopping, SIG_DFL);
        // A SIGQUIT leaves no core file behind.
        const rlimit no_core{0, 0};
        if (setrlimit(RLIMIT_CORE, &no_core) == 0 && ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) == 0 &&
            raise(SIGSTOP) == 0)
            execv(argv[0], argv.data());
        _exit(127);
    }
    TracedRun run;
    if (pid < 0 || waitpid(pid, &run.status, 0) != pid || !WIFSTOPPED(run.status))
        return std::nullopt;
    ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
    int pass_on = 0;
    for (;;) {
        ptrace(PTRACE_SYSCALL, pid, nullptr, pass_on);
        if (waitpid(pid, &run.status, 0) != pid || !WIFSTOPPED(run.status))
            return run;
        pass_on = 0;
        if (WSTOPSIG(run.status) != (SIGTRAP | 0x80)) {
            // The SIGTRAP of exec is the tracer's own; any other signal goes on to the child.
            if (WSTOPSIG(run.status) != SIGTRAP)
                pass_on = WSTOPSIG(run.status);
            continue;
        }
        __ptrace_syscall_info call{};
        ptrace(PTRACE_GET_SYSCALL_INFO, pid, sizeof call, &call);
        if (call.op != PTRACE_SYSCALL_INFO_ENTRY)
            continue;
        run.calls.push_back(static_cast<long>(call.entry.nr));
        if (signal_number != 0 && run.calls.back() == stop_call)
            break;
    }
    kill(pid, signal_number);
    ptrace(PTRACE_DETACH, pid, nullptr, 0);
    waitpid(pid, &run.status, 0);
    return run;
}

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

    // The names in `folder`, sorted.
    std::vector<std::string> files(const fs::path& folder) const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::vector<std::string> files() const { return files(dir_); }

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

    // A pipe, here behind a link, is written in place: the reader at its other end gets the file.
    ASSERT_EQ(mkfifo((dir_ / "pipe").c_str(), 0600), 0);
    fs::create_symlink("pipe", dir_ / "pipe.dat");
    const int reader = open((dir_ / "pipe").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    ASSERT_EQ(publish({source, (dir_ / "pipe.dat").string()}).status, 0);
    char piped[64] = {};
    const ssize_t got = read(reader, piped, sizeof piped);
    close(reader);
    EXPECT_EQ(std::string(piped, static_cast<std::size_t>(std::max<ssize_t>(got, 0))), expected);
    EXPECT_TRUE(fs::is_fifo(dir_ / "pipe")) << "a pipe stays a pipe";
    EXPECT_TRUE(fs::is_symlink(dir_ / "pipe.dat"));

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

    EXPECT_EQ(files(), (std::vector<std::string>{"back.txt", "other-name.dat", "pipe", "pipe.dat", "private.dat",
                                                 "source.txt", "stdout.dat"}))
        << "no temporary file is left behind";
}

// A link into a web root stays a link, and the file it leads to is replaced whole in that file's own
// folder: a reader that opened the old file reads the old file to its end, and the mode stays.
TEST_F(PublishTest, LinkedFileIsReplacedWhole)
{
    folder_.write_file("source.txt", "id=1|");
    const std::string source = (dir_ / "source.txt").string();
    const std::string expected = quvanto::encode_data_file("id=1|", build_settings::data_file_key);
    fs::create_directory(dir_ / "webroot");
    fs::create_directory(dir_ / "data");
    fs::create_directory_symlink("data", dir_ / "data-link");

    struct Link
    {
        std::string path;
        std::string target;
    };
    struct Case
    {
        const char* label;
        std::vector<Link> links; // the first is the output
        const char* file;
        bool file_exists;
    };
    const Case cases[] = {
        {"a relative link into another folder", {{"webroot/a.dat", "../data/a.dat"}}, "data/a.dat", true},
        {"a chain of links, the last absolute",
         {{"webroot/b.dat", "b-next.dat"}, {"webroot/b-next.dat", (dir_ / "data/b.dat").string()}},
         "data/b.dat",
         true},
        {"a link through a linked folder", {{"webroot/c.dat", "../data-link/c.dat"}}, "data/c.dat", true},
        {"a link to a missing file", {{"webroot/d.dat", "../data/d.dat"}}, "data/d.dat", false},
    };
    const auto old_mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    for (const Case& c : cases) {
        std::ifstream old_reader;
        if (c.file_exists) {
            folder_.write_file(c.file, "old content");
            fs::permissions(dir_ / c.file, old_mode);
            old_reader.open(dir_ / c.file, std::ios::binary);
        }
        for (const Link& link : c.links)
            fs::create_symlink(link.target, dir_ / link.path);

        ASSERT_EQ(publish({source, (dir_ / c.links.front().path).string()}).status, 0) << c.label;
        for (const Link& link : c.links)
            EXPECT_TRUE(fs::is_symlink(dir_ / link.path)) << c.label << ": " << link.path << " stays a link";
        EXPECT_EQ(folder_.read_file(c.file), expected) << c.label;
        if (!c.file_exists)
            continue;
        EXPECT_EQ(fs::status(dir_ / c.file).permissions(), old_mode) << c.label << ": the mode stays";
        const std::string seen((std::istreambuf_iterator<char>(old_reader)), std::istreambuf_iterator<char>());
        EXPECT_EQ(seen, "old content") << c.label << ": the file was rewritten in place under its reader";
    }
    EXPECT_EQ(files(dir_ / "data"), (std::vector<std::string>{"a.dat", "b.dat", "c.dat", "d.dat"}))
        << "no temporary file is left behind";
    EXPECT_EQ(files(dir_ / "webroot"), (std::vector<std::string>{"a.dat", "b-next.dat", "b.dat", "c.dat", "d.dat"}));
}

// A write that fails midway, here at a file size limit, leaves the old file byte for byte, behind a link
// as well as named directly, and no temporary file.
TEST_F(PublishTest, FailedWriteLeavesTheOldFile)
{
    std::string records;
    for (int record = 0; record < 20000; ++record)
        records += "id=" + std::to_string(record) + "|";
    folder_.write_file("source.txt", records);
    const std::string old_content = "an old data file of sixty-seven bytes, which a failed write must keep";
    fs::create_directory(dir_ / "webroot");
    fs::create_symlink("../data/real.dat", dir_ / "webroot" / "link.dat");

    for (const char* output : {"webroot/link.dat", "data/real.dat"}) {
        folder_.write_file("data/real.dat", old_content);
        // `ulimit -f 1`: no file of this run may grow past 512 bytes; the data file needs over 200 KB.
        const Run run = this->run({"/bin/sh", "-c", "ulimit -f 1 && exec \"$@\"", "sh", QUVANTO_PUBLISH,
                                   (dir_ / "source.txt").string(), (dir_ / output).string()});
        EXPECT_EQ(run.status, 1) << output;
        EXPECT_NE(run.message.find("cannot write it"), std::string::npos) << output << ": " << run.message;
        EXPECT_EQ(std::count(run.message.begin(), run.message.end(), '\n'), 1) << output << ": one line";
        EXPECT_EQ(folder_.read_file("data/real.dat"), old_content) << output;
        EXPECT_TRUE(fs::is_symlink(dir_ / "webroot" / "link.dat")) << output;
        EXPECT_EQ(files(dir_ / "data"), std::vector<std::string>{"real.dat"}) << output << ": no temporary file";
    }
}

// A run stopped by SIGINT, SIGTERM, SIGHUP or SIGQUIT while its new file is written removes that file, and
// ends by the signal. The run is traced to stop it at its first fchmod, when the temporary file exists
// with all its content.
TEST_F(PublishTest, StoppedRunLeavesNoTemporaryFile)
{
    folder_.write_file("source.txt", "id=1|");
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        folder_.write_file("data/real.dat", "old content");
        fs::create_symlink("data/real.dat", dir_ / "link.dat");
        const std::optional<TracedRun> run = run_traced(
            {QUVANTO_PUBLISH, (dir_ / "source.txt").string(), (dir_ / "link.dat").string()}, SYS_fchmod, signal_number);
        if (!run)
            GTEST_SKIP() << "cannot trace a child process here";
        EXPECT_TRUE(WIFSIGNALED(run->status) && WTERMSIG(run->status) == signal_number)
            << strsignal(signal_number) << ": wait status " << run->status;
        EXPECT_EQ(files(dir_ / "data"), std::vector<std::string>{"real.dat"}) << strsignal(signal_number);
        EXPECT_EQ(folder_.read_file("data/real.dat"), "old content") << strsignal(signal_number);
        fs::remove(dir_ / "link.dat");
    }
}

// After a power cut the target is the old file or the new one: the new file's data is flushed between
// its last write and the rename, and the folder that holds the rename is flushed after it.
TEST_F(PublishTest, ReplacementIsFlushedBeforeAndAfterTheRename)
{
    folder_.write_file("source.txt", "id=1|");
    const auto is_rename = [](long call) {
        return call == SYS_rename || call == SYS_renameat || call == SYS_renameat2;
    };
    const auto is_flush = [](long call) { return call == SYS_fsync || call == SYS_fdatasync; };
    for (const bool file_exists : {true, false}) {
        const char* label = file_exists ? "a replaced file" : "a new file";
        fs::remove(dir_ / "data/real.dat");
        if (file_exists)
            folder_.write_file("data/real.dat", "old content");
        const std::optional<TracedRun> run =
            run_traced({QUVANTO_PUBLISH, (dir_ / "source.txt").string(), (dir_ / "data/real.dat").string()});
        if (!run)
            GTEST_SKIP() << "cannot trace a child process here";
        ASSERT_TRUE(WIFEXITED(run->status) && WEXITSTATUS(run->status) == 0) << label;
        const std::vector<long>& calls = run->calls;
        const auto rename = std::find_if(calls.begin(), calls.end(), is_rename);
        ASSERT_NE(rename, calls.end()) << label;
        const auto last_write = std::find(std::make_reverse_iterator(rename), calls.rend(), SYS_write).base();
        EXPECT_NE(std::find_if(last_write, rename, is_flush), rename) << label << ": the data before the rename";
        EXPECT_NE(std::find_if(rename, calls.end(), is_flush), calls.end()) << label << ": the folder after it";
        EXPECT_EQ(folder_.read_file("data/real.dat"), quvanto::encode_data_file("id=1|", build_settings::data_file_key))
            << label;
    }
}

// The descriptor the last openat of `trace` matching `opened` returned; -1 when there is none. `trace` is
// strace's log, a call a line: `openat(AT_FDCWD, "path", FLAGS) = 3`.
int opened_descriptor(const std::string& trace, const std::string& opened)
{
    int fd = -1;
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with("openat(") && line.find(opened) != std::string::npos)
            fd = std::stoi(line.substr(line.rfind("= ") + 2));
    return fd;
}

// The descriptors of the fsync calls of `trace`, in order.
std::vector<int> flushed_descriptors(const std::string& trace)
{
    std::vector<int> flushed;
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with("fsync("))
            flushed.push_back(std::stoi(line.substr(6)));
    return flushed;
}

// The file is flushed through its own descriptor before the rename, the folder through the folder's after
// it; when only the folder's flush fails, the new content is in place and the run says so instead of
// calling the write failed.
TEST_F(PublishTest, FailedFolderFlushIsReportedAsWritten)
{
    if (this->run({"/usr/bin/strace", "-qq", "-o", "/dev/null", "/bin/true"}).status != 0)
        GTEST_SKIP() << "strace cannot trace a child process here";
    folder_.write_file("source.txt", "id=1|");
    folder_.write_file("data/real.dat", "old content");
    const fs::path trace = dir_ / "trace.log";
    const Run run = this->run({"/usr/bin/strace", "-qq", "-o", trace.string(), "-e", "trace=openat,fsync", "-e",
                               "inject=fsync:error=EIO:when=2", QUVANTO_PUBLISH, (dir_ / "source.txt").string(),
                               (dir_ / "data/real.dat").string()});
    EXPECT_EQ(run.status, 0) << run.message;
    EXPECT_NE(run.message.find("the new content is in place"), std::string::npos) << run.message;
    EXPECT_NE(run.message.find(std::strerror(EIO)), std::string::npos) << run.message;
    EXPECT_EQ(folder_.read_file("data/real.dat"), quvanto::encode_data_file("id=1|", build_settings::data_file_key));
    EXPECT_EQ(files(dir_ / "data"), std::vector<std::string>{"real.dat"});

    const std::string log = folder_.read_file("trace.log");
    const int folder = opened_descriptor(log, "/data\", O_RDONLY|O_CLOEXEC|O_DIRECTORY");
    const int file = opened_descriptor(log, "O_CREAT");
    ASSERT_GE(folder, 0) << log;
    ASSERT_GE(file, 0) << log;
    EXPECT_EQ(flushed_descriptors(log), (std::vector<int>{file, folder})) << log;
}

// A folder the user may write but not read (a drop box) takes the file, though it cannot be opened to be
// flushed, which the run says.
TEST_F(PublishTest, WriteOnlyFolderTakesTheFile)
{
    std::vector<std::string> command{QUVANTO_PUBLISH};
    if (geteuid() == 0) {
        // Root reads every folder: the run is nobody's, with a copy it can run wherever the build lies.
        fs::copy_file(QUVANTO_PUBLISH, dir_ / "quvanto-publish");
        fs::permissions(dir_, fs::perms(0755));
        command = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                   (dir_ / "quvanto-publish").string()};
    }
    folder_.write_file("source.txt", "id=1|");
    fs::create_directory(dir_ / "drop");
    for (const bool file_exists : {false, true}) {
        const char* label = file_exists ? "a replaced file" : "a new file";
        fs::permissions(dir_ / "drop", fs::perms(0700));
        fs::remove(dir_ / "drop/real.dat");
        if (file_exists)
            folder_.write_file("drop/real.dat", "old content");
        if (geteuid() == 0) {
            ASSERT_EQ(chown((dir_ / "drop").c_str(), 65534, 65534), 0);
            if (file_exists) {
                ASSERT_EQ(chown((dir_ / "drop/real.dat").c_str(), 65534, 65534), 0);
            }
        }
        fs::permissions(dir_ / "drop", fs::perms(0300));
        std::vector<std::string> arguments = command;
        arguments.insert(arguments.end(), {(dir_ / "source.txt").string(), (dir_ / "drop/real.dat").string()});
        const Run run = this->run(arguments);
        fs::permissions(dir_ / "drop", fs::perms(0700));
        EXPECT_EQ(run.status, 0) << label << ": " << run.message;
        EXPECT_NE(run.message.find(std::strerror(EACCES)), std::string::npos) << label << ": " << run.message;
        EXPECT_EQ(folder_.read_file("drop/real.dat"), quvanto::encode_data_file("id=1|", build_settings::data_file_key))
            << label;
        EXPECT_EQ(files(dir_ / "drop"), std::vector<std::string>{"real.dat"}) << label;
    }
}

// A new file is as readable as the umask lets 0644 be; a replaced file keeps its mode whatever the umask.
TEST_F(PublishTest, NewFileTakesTheUmask)
{
    folder_.write_file("source.txt", "id=1|");
    fs::create_directory(dir_ / "data");
    struct Case
    {
        const char* umask;
        std::optional<fs::perms> old_mode;
        fs::perms mode;
    };
    const Case cases[] = {
        {"077", std::nullopt, fs::perms(0600)},
        {"027", std::nullopt, fs::perms(0640)},
        {"0", std::nullopt, fs::perms(0644)},
        {"077", fs::perms(0664), fs::perms(0664)},
    };
    for (const Case& c : cases) {
        fs::remove(dir_ / "data/out.dat");
        if (c.old_mode) {
            folder_.write_file("data/out.dat", "old content");
            fs::permissions(dir_ / "data/out.dat", *c.old_mode);
        }
        const Run run = this->run({"/bin/sh", "-c", "umask \"$1\" && shift && exec \"$@\"", "sh", c.umask,
                                   QUVANTO_PUBLISH, (dir_ / "source.txt").string(), (dir_ / "data/out.dat").string()});
        ASSERT_EQ(run.status, 0) << "umask " << c.umask << ": " << run.message;
        EXPECT_EQ(fs::status(dir_ / "data/out.dat").permissions(), c.mode)
            << "umask " << c.umask << (c.old_mode ? ", a replaced file" : ", a new file");
    }
}

// A replaced file keeps its owner and group as far as the user who publishes may set them: root keeps
// another user's; a user who may not give the file away keeps its group when that is one of the user's,
// and else still replaces the file, which is then the user's own.
TEST_F(PublishTest, ReplacedFileKeepsItsOwnerAndGroupAsFarAsTheUserMaySetThem)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to make files of other users";
    constexpr uid_t nobody = 65534;
    constexpr gid_t nogroup = 65534;
    constexpr gid_t second_group = 65533;
    // nobody's own copy, which it can run wherever the build lies.
    fs::copy_file(QUVANTO_PUBLISH, dir_ / "quvanto-publish");
    fs::permissions(dir_, fs::perms(0755));
    folder_.write_file("source.txt", "id=1|");
    fs::create_directory(dir_ / "data");
    ASSERT_EQ(chown((dir_ / "data").c_str(), nobody, nogroup), 0);
    fs::create_symlink("data/real.dat", dir_ / "link.dat");
    struct Case
    {
        const char* label;
        std::vector<std::string> run_as; // empty: this test's own user
        uid_t old_owner;
        gid_t old_group;
        fs::perms old_mode;
        uid_t owner;
        gid_t group;
        fs::perms mode;
    };
    const std::vector<std::string> as_nobody{"/usr/bin/setpriv", "--reuid=65534", "--regid=65534"};
    const auto with = [&as_nobody](const char* groups) {
        std::vector<std::string> command = as_nobody;
        command.emplace_back(groups);
        return command;
    };
    // A set-id bit stays only with the owner or group it was given for, never with the publishing user.
    const Case cases[] = {
        {"root, over another user's file", {}, nobody, nogroup, fs::perms(0640), nobody, nogroup, fs::perms(0640)},
        {"root, over another user's set-id file",
         {},
         nobody,
         nogroup,
         fs::perms(06755),
         nobody,
         nogroup,
         fs::perms(06755)},
        {"a user who may set the group only", with("--groups=65533"), 0, second_group, fs::perms(0664), nobody,
         second_group, fs::perms(0664)},
        {"a user who may set the group only, over a set-id file", with("--groups=65533"), 0, second_group,
         fs::perms(06755), nobody, second_group, fs::perms(02755)},
        {"a user who may set neither", with("--clear-groups"), 0, 0, fs::perms(0644), nobody, nogroup, fs::perms(0644)},
        {"a user who may set neither, over a set-id file", with("--clear-groups"), 0, 0, fs::perms(06755), nobody,
         nogroup, fs::perms(0755)},
    };
    for (const Case& c : cases) {
        folder_.write_file("data/real.dat", "old content");
        ASSERT_EQ(chown((dir_ / "data/real.dat").c_str(), c.old_owner, c.old_group), 0) << c.label;
        fs::permissions(dir_ / "data/real.dat", c.old_mode);
        std::vector<std::string> command = c.run_as;
        command.insert(command.end(), {(dir_ / "quvanto-publish").string(), (dir_ / "source.txt").string(),
                                       (dir_ / "link.dat").string()});
        const Run run = this->run(command);
        ASSERT_EQ(run.status, 0) << c.label << ": " << run.message;
        struct stat status
        {
        };
        ASSERT_EQ(stat((dir_ / "data/real.dat").c_str(), &status), 0) << c.label;
        EXPECT_EQ(status.st_uid, c.owner) << c.label;
        EXPECT_EQ(status.st_gid, c.group) << c.label;
        EXPECT_EQ(fs::perms(status.st_mode & 07777), c.mode) << c.label;
        EXPECT_EQ(folder_.read_file("data/real.dat"), quvanto::encode_data_file("id=1|", build_settings::data_file_key))
            << c.label;
        EXPECT_EQ(files(dir_ / "data"), std::vector<std::string>{"real.dat"}) << c.label;
    }
}

// The group alone needs no root: a user in a second group keeps that group on a file the user owns.
TEST_F(PublishTest, ReplacedFileKeepsTheUsersSecondGroup)
{
    std::vector<gid_t> groups(static_cast<std::size_t>(std::max(getgroups(0, nullptr), 0)));
    groups.resize(static_cast<std::size_t>(std::max(getgroups(static_cast<int>(groups.size()), groups.data()), 0)));
    // Root may give a file any group.
    if (geteuid() == 0)
        groups.push_back(65534);
    const auto second = std::find_if(groups.begin(), groups.end(), [](gid_t group) { return group != getegid(); });
    if (second == groups.end())
        GTEST_SKIP() << "this user has no second group";
    folder_.write_file("source.txt", "id=1|");
    folder_.write_file("data/real.dat", "old content");
    ASSERT_EQ(chown((dir_ / "data/real.dat").c_str(), static_cast<uid_t>(-1), *second), 0);
    ASSERT_EQ(publish({(dir_ / "source.txt").string(), (dir_ / "data/real.dat").string()}).status, 0);
    struct stat status
    {
    };
    ASSERT_EQ(stat((dir_ / "data/real.dat").c_str(), &status), 0);
    EXPECT_EQ(status.st_gid, *second);
    EXPECT_EQ(status.st_uid, geteuid());
}

// What the program would refuse is refused before anything is written: a data file over the program's
// size limit, or with more records than it takes.
TEST_F(PublishTest, RefusesWhatTheProgramWouldRefuse)
{
    const auto records = [](std::size_t count) {
        std::string text;
        for (std::size_t record = 0; record < count; ++record)
            text += "1|";
        return text;
    };
    const std::size_t record_limit = quvanto::request_limits::data_file_record_limit;
    const std::size_t size_limit = quvanto::request_limits::data_file.body_size_limit;
    const std::size_t tail_size = quvanto::data_file_check_tail(build_settings::data_file_key).size();
    const std::string update_time = reinterpret_cast<const char*>(u8"更新[2016-12-05]");
    struct Case
    {
        const char* label;
        std::string utf8;
        int status;
        std::string message;
    };
    const Case cases[] = {
        {"records up to the limit", records(record_limit) + update_time, 0, ""},
        {"a closing | starts no record", records(record_limit + 1), 0, ""},
        {"one record over the limit", records(record_limit + 1) + update_time, 1,
         std::to_string(record_limit + 1) + " records"},
        {"a data file one byte over the size limit", std::string((size_limit - tail_size) / 2 + 1, 'a'), 1,
         std::to_string(size_limit)},
    };
    fs::create_directory(dir_ / "webroot");
    fs::create_symlink("../data/real.dat", dir_ / "webroot" / "link.dat");
    for (const Case& c : cases) {
        folder_.write_file("source.txt", c.utf8);
        folder_.write_file("data/real.dat", "old content");
        const Run run = publish({(dir_ / "source.txt").string(), (dir_ / "webroot" / "link.dat").string()});
        EXPECT_EQ(run.status, c.status) << c.label << ": " << run.message;
        if (c.status == 0)
            continue;
        EXPECT_NE(run.message.find(c.message), std::string::npos) << c.label << ": " << run.message;
        EXPECT_EQ(std::count(run.message.begin(), run.message.end(), '\n'), 1) << c.label << ": one line";
        EXPECT_EQ(folder_.read_file("data/real.dat"), "old content") << c.label;
        EXPECT_EQ(files(dir_ / "data"), std::vector<std::string>{"real.dat"}) << c.label;
    }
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
