// quvanto-publish SRC DST           plain UTF-8 source -> data file (GBK, masked, hex, check tail)
// quvanto-publish --decode SRC DST  data file -> plain UTF-8 source
//
// Uses the key and mask compiled into this build, so that its files match the client built with it.
// On any refusal it prints one line naming the reason, exits with 1 and leaves DST untouched.

#include "net/data_file.h"
#include "tools/publish/gbk_convert.h"

#include <build_settings.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace {

using quvanto::publish::Converted;

std::optional<std::string> read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return std::nullopt;
    return bytes;
}

// Writes to a temporary file beside `path` and renames it into place, so that a reader never sees a
// half-written file and a failure leaves nothing behind. Returns the reason of a failure, else empty.
std::string write_file_atomically(const std::string& path, const std::string& bytes)
{
    const std::filesystem::path target(path);
    std::string pattern = (target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path()) /
                          ("." + target.filename().string() + ".XXXXXX");
    const int fd = mkstemp(pattern.data());
    if (fd < 0)
        return std::strerror(errno);
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    bool ok = true;
    while (ok && left > 0) {
        const ssize_t written = ::write(fd, data, left);
        ok = written > 0;
        if (ok) {
            data += written;
            left -= static_cast<std::size_t>(written);
        }
    }
    ok = ok && fchmod(fd, 0644) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && std::rename(pattern.c_str(), path.c_str()) == 0;
    if (ok)
        return {};
    const std::string reason = std::strerror(errno);
    std::remove(pattern.c_str());
    return reason;
}

int fail(const std::string& path, const std::string& reason)
{
    std::fprintf(stderr, "quvanto-publish: %s: %s\n", path.c_str(), reason.c_str());
    return 1;
}

Converted publish(const std::string& source)
{
    Converted gbk = quvanto::publish::utf8_to_gbk(source);
    if (gbk.ok())
        gbk.text = quvanto::encode_data_file(gbk.text, build_settings::data_file_key);
    return gbk;
}

Converted unpublish(std::string file)
{
    // The client reads a download up to its first zero byte; so does this.
    file.resize(std::strlen(file.c_str()));
    const std::string tail = quvanto::data_file_check_tail(build_settings::data_file_key);
    if (tail.empty() || file.size() < tail.size() || file.compare(file.size() - tail.size(), tail.size(), tail) != 0)
        return {{}, "the check tail does not match this build's key (not a data file, or made with another key)"};
    return quvanto::publish::gbk_to_utf8(quvanto::decode_data_file(file, build_settings::data_file_key));
}

} // namespace

int main(int argc, char** argv)
{
    const bool decode = argc == 4 && std::strcmp(argv[1], "--decode") == 0;
    if (argc != 3 && !decode) {
        std::fputs("usage: quvanto-publish SRC DST\n       quvanto-publish --decode SRC DST\n", stderr);
        return 2;
    }
    const std::string source_path = argv[decode ? 2 : 1];
    const std::string target_path = argv[decode ? 3 : 2];

    const auto source = read_file(source_path);
    if (!source)
        return fail(source_path, "cannot read it");
    const Converted result = decode ? unpublish(*source) : publish(*source);
    if (!result.ok())
        return fail(source_path, result.error);
    const std::string write_error = write_file_atomically(target_path, result.text);
    if (!write_error.empty())
        return fail(target_path, "cannot write it: " + write_error);
    return 0;
}
