// quvanto-publish SRC DST           plain UTF-8 source -> data file (GBK, masked, hex, check tail)
// quvanto-publish --decode SRC DST  data file -> plain UTF-8 source
//
// Uses the key and mask compiled into this build, so that its files match the client built with it.
// On any refusal it prints one line naming the reason, exits with 1 and leaves DST untouched.

#include "net/data_file.h"
#include "net/request_limits.h"
#include "tools/publish/gbk_convert.h"
#include "tools/publish/output_file.h"
#include "tools/publish/program_limits.h"

#include <build_settings.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace {

using quvanto::publish::Converted;

constexpr char usage[] =
    "usage: quvanto-publish SRC DST\n"
    "       quvanto-publish --decode SRC DST\n"
    "\n"
    "Turns a plain UTF-8 source into a data file for this build's key and mask, or with --decode a data\n"
    "file back into its UTF-8 source. A UTF-8 byte-order mark at the start of SRC is skipped.\n"
    "\n"
    "DST \"-\" is standard output. A DST that is a regular file is replaced at once: the new content goes to\n"
    "a temporary file in DST's folder, takes the old file's mode, and its owner and group as far as this\n"
    "user may set them (a set-uid bit only where the owner is kept, a set-gid bit only where the group is),\n"
    "is flushed to disk and renamed over it, so a reader sees the old file or the new one, never half of\n"
    "one, also after a power cut. Where DST's folder cannot be flushed after the rename (a folder this user\n"
    "may write but not read, or a failed flush), publishing says so: the new content is in place, but a\n"
    "power cut may still bring back the old file. A new file is made 0644 less the umask. A DST that is a\n"
    "symbolic link stays a link: the file it leads to is replaced the same way, in that file's own folder\n"
    "(and made if it is missing). A failed write (a full disk, a file size limit) or a run stopped by\n"
    "SIGINT, SIGTERM, SIGHUP or SIGQUIT leaves the old file as it was and no temporary file. Other hard\n"
    "links to the old file keep the old content. A device or a pipe, also behind a link, is written in\n"
    "place.\n"
    "\n"
    "The program refuses a data file larger than %zu bytes or holding more than %zu records\n"
    "(it cuts the text at each \"|\" and takes every piece but the last as a record). So does publishing; on\n"
    "this and any other refusal DST is left untouched.\n";

constexpr std::string_view utf8_byte_order_mark = "\xEF\xBB\xBF";

// The whole file, read into a buffer of its size (no doubling growth on the way).
std::optional<std::string> read_file(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat status
    {
    };
    std::string bytes;
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode))
        bytes.reserve(static_cast<std::size_t>(status.st_size));
    char chunk[64 * 1024];
    ssize_t got = 0;
    while ((got = ::read(fd, chunk, sizeof chunk)) > 0)
        bytes.append(chunk, static_cast<std::size_t>(got));
    ::close(fd);
    if (got < 0)
        return std::nullopt;
    return bytes;
}

std::string data_file_tail()
{
    return quvanto::data_file_check_tail(build_settings::data_file_key);
}

void print_usage(std::FILE* stream)
{
    std::fprintf(stream, usage, quvanto::request_limits::data_file.body_size_limit,
                 quvanto::request_limits::data_file_record_limit);
}

int fail(const std::string& path, const std::string& reason)
{
    std::fprintf(stderr, "quvanto-publish: %s: %s\n", path.c_str(), reason.c_str());
    return 1;
}

// The exit code of a write, with its line: a run that wrote DST says so even where the folder could not
// be flushed after the rename, since DST already holds the new content.
int report(const std::string& path, const quvanto::publish::WriteResult& result)
{
    using quvanto::publish::WriteOutcome;
    switch (result.outcome) {
    case WriteOutcome::written:
        return 0;
    case WriteOutcome::written_folder_not_flushed:
        std::fprintf(stderr,
                     "quvanto-publish: %s: written, but its folder could not be flushed to disk (%s): the new "
                     "content is in place, but a power cut may still bring back the old file\n",
                     path.c_str(), result.reason.c_str());
        return 0;
    case WriteOutcome::failed:
        break;
    }
    return fail(path, "cannot write it: " + result.reason);
}

// The data file of a GBK payload, handed out piece by piece so that its hex form (twice the payload)
// never stands in memory whole.
class DataFilePieces
{
public:
    explicit DataFilePieces(const std::string& payload) : payload_(payload) {}

    std::string_view next()
    {
        if (done_ >= payload_.size()) {
            if (tail_written_)
                return {};
            tail_written_ = true;
            piece_ = data_file_tail();
            return piece_;
        }
        const std::size_t length = std::min(piece_payload, payload_.size() - done_);
        // Byte by byte, so pieces of the encoding, less their tails, make the whole file's body.
        piece_ = quvanto::encode_data_file(payload_.substr(done_, length), build_settings::data_file_key);
        piece_.resize(2 * length);
        done_ += length;
        return piece_;
    }

private:
    static constexpr std::size_t piece_payload = 64 * 1024;
    const std::string& payload_;
    std::size_t done_ = 0;
    bool tail_written_ = false;
    std::string piece_;
};

int publish(const std::string& source_path, const std::string& target_path, std::string source)
{
    std::string_view text = source;
    if (text.substr(0, utf8_byte_order_mark.size()) == utf8_byte_order_mark)
        text.remove_prefix(utf8_byte_order_mark.size());
    Converted gbk = quvanto::publish::utf8_to_gbk(text);
    if (!gbk.ok())
        return fail(source_path, gbk.error);
    const std::size_t file_size = 2 * gbk.text.size() + data_file_tail().size();
    const std::string refusal = quvanto::publish::program_refusal(file_size, quvanto::publish::record_count(text));
    if (!refusal.empty())
        return fail(source_path, refusal);
    std::string().swap(source);

    DataFilePieces pieces(gbk.text);
    return report(target_path, quvanto::publish::write_output(target_path, [&pieces] { return pieces.next(); }));
}

int unpublish(const std::string& source_path, const std::string& target_path, std::string file)
{
    // The client reads a download up to its first zero byte; so does this.
    file.resize(std::strlen(file.c_str()));
    const std::string tail = data_file_tail();
    if (tail.empty() || file.size() < tail.size() || file.compare(file.size() - tail.size(), tail.size(), tail) != 0)
        return fail(source_path,
                    "the check tail does not match this build's key (not a data file, or made with another key)");
    std::string payload = quvanto::decode_data_file(file, build_settings::data_file_key);
    std::string().swap(file);
    const Converted utf8 = quvanto::publish::gbk_to_utf8(payload);
    if (!utf8.ok())
        return fail(source_path, utf8.error);
    std::string().swap(payload);

    bool written = false;
    return report(target_path, quvanto::publish::write_output(target_path, [&]() -> std::string_view {
                      if (written)
                          return {};
                      written = true;
                      return utf8.text;
                  }));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        print_usage(stdout);
        return 0;
    }
    const bool decode = argc == 4 && std::strcmp(argv[1], "--decode") == 0;
    if (argc != 3 && !decode) {
        print_usage(stderr);
        return 2;
    }
    // A file size limit then fails the write, which is reported and cleaned up like any other failure.
    std::signal(SIGXFSZ, SIG_IGN);
    const std::string source_path = argv[decode ? 2 : 1];
    const std::string target_path = argv[decode ? 3 : 2];

    auto source = read_file(source_path);
    if (!source)
        return fail(source_path, "cannot read it");
    return decode ? unpublish(source_path, target_path, std::move(*source))
                  : publish(source_path, target_path, std::move(*source));
}
