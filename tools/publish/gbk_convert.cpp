#include "tools/publish/gbk_convert.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <memory>

namespace quvanto::publish {

namespace {

struct IconvCloser
{
    void operator()(iconv_t handle) const { iconv_close(handle); }
};
using Iconv = std::unique_ptr<std::remove_pointer_t<iconv_t>, IconvCloser>;

std::string line_error(std::string_view text, std::size_t offset, const std::string& what)
{
    const auto line = 1 + std::count(text.begin(), text.begin() + static_cast<long>(offset), '\n');
    return "line " + std::to_string(line) + ": " + what;
}

Iconv open_converter(const char* to, const char* from)
{
    Iconv handle(iconv_open(to, from));
    if (handle.get() == reinterpret_cast<iconv_t>(-1))
        handle.release();
    return handle;
}

// True when the character at the start of `text` is well-formed UTF-8.
bool starts_with_valid_utf8(std::string_view text)
{
    const Iconv handle = open_converter("UTF-32LE", "UTF-8");
    if (!handle)
        return false;
    char* in = const_cast<char*>(text.data());
    std::size_t in_left = std::min<std::size_t>(text.size(), 4);
    char unit[4];
    char* out = unit;
    std::size_t out_left = sizeof unit;
    // With room for one character only, a valid one ends in E2BIG or success, a bad one in EILSEQ/EINVAL.
    return iconv(handle.get(), &in, &in_left, &out, &out_left) != static_cast<std::size_t>(-1) || errno == E2BIG;
}

// Converts all of `input`; on a failure, the offset of the input byte where it stopped and errno.
struct Outcome
{
    std::string output;
    std::size_t failed_at = 0;
    int failure = 0;
};

Outcome convert(std::string_view input, const char* to, const char* from, std::size_t expected_size)
{
    Outcome outcome;
    const Iconv handle = open_converter(to, from);
    if (!handle) {
        outcome.failure = EBADF;
        return outcome;
    }
    outcome.output.resize(expected_size + 16);
    char* in = const_cast<char*>(input.data());
    std::size_t in_left = input.size();
    std::size_t used = 0;
    while (in_left > 0) {
        char* out = outcome.output.data() + used;
        std::size_t out_left = outcome.output.size() - used;
        const std::size_t result = iconv(handle.get(), &in, &in_left, &out, &out_left);
        const int error = errno;
        used = outcome.output.size() - out_left;
        if (result != static_cast<std::size_t>(-1))
            continue;
        if (error == E2BIG) {
            outcome.output.resize(outcome.output.size() + outcome.output.size() / 2 + 16);
            continue;
        }
        // EILSEQ: a character the target cannot hold or a malformed one; EINVAL: cut off at the end.
        outcome.failed_at = static_cast<std::size_t>(in - input.data());
        outcome.failure = error;
        return outcome;
    }
    outcome.output.resize(used);
    return outcome;
}

} // namespace

Converted utf8_to_gbk(std::string_view utf8)
{
    const std::size_t zero = utf8.find('\0');
    if (zero != std::string_view::npos)
        return {{}, line_error(utf8, zero, "contains a zero byte, which would end the data file's text there")};
    // A character GBK has takes no more bytes in GBK than in UTF-8.
    Outcome gbk = convert(utf8, "GBK", "UTF-8", utf8.size());
    if (gbk.failure == EBADF)
        return {{}, "no converter from UTF-8 to GBK"};
    if (gbk.failure == 0)
        return {std::move(gbk.output), {}};
    const bool malformed = !starts_with_valid_utf8(utf8.substr(gbk.failed_at));
    return {
        {},
        line_error(utf8, gbk.failed_at, malformed ? "not valid UTF-8" : "holds a character that GBK cannot represent")};
}

Converted gbk_to_utf8(std::string_view gbk)
{
    // A GBK character of two bytes takes three in UTF-8.
    Outcome utf8 = convert(gbk, "UTF-8", "GBK", gbk.size() / 2 * 3 + gbk.size() % 2);
    if (utf8.failure == EBADF)
        return {{}, "no converter from GBK to UTF-8"};
    if (utf8.failure != 0)
        return {{}, line_error(gbk, utf8.failed_at, "holds bytes that are not GBK text")};
    return {std::move(utf8.output), {}};
}

} // namespace quvanto::publish
