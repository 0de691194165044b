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

std::size_t line_at(const std::string& text, std::size_t offset)
{
    return 1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + static_cast<long>(offset), '\n'));
}

std::string line_error(const std::string& text, std::size_t offset, const std::string& what)
{
    return "line " + std::to_string(line_at(text, offset)) + ": " + what;
}

// One call of iconv over the whole input; `what` names the failure for the message.
Converted convert(const std::string& input, const char* to, const char* from, const std::string& what)
{
    const Iconv handle(iconv_open(to, from));
    if (handle.get() == reinterpret_cast<iconv_t>(-1))
        return {{}, std::string("no converter from ") + from + " to " + to};

    std::string output(input.size() * 2 + 16, '\0');
    char* in = const_cast<char*>(input.data());
    std::size_t in_left = input.size();
    char* out = output.data();
    std::size_t out_left = output.size();
    while (in_left > 0) {
        if (iconv(handle.get(), &in, &in_left, &out, &out_left) != static_cast<std::size_t>(-1))
            continue;
        if (errno == E2BIG) {
            const std::size_t used = output.size() - out_left;
            output.resize(output.size() * 2);
            out = output.data() + used;
            out_left = output.size() - used;
            continue;
        }
        // EILSEQ: a character the target cannot hold or a malformed one; EINVAL: cut off at the end.
        return {{}, line_error(input, static_cast<std::size_t>(in - input.data()), what)};
    }
    output.resize(output.size() - out_left);
    return {output, {}};
}

} // namespace

Converted utf8_to_gbk(const std::string& utf8)
{
    const std::size_t zero = utf8.find('\0');
    if (zero != std::string::npos)
        return {{}, line_error(utf8, zero, "contains a zero byte, which would end the data file's text there")};
    // iconv reports malformed input and characters without a GBK form alike; tell them apart first.
    const Converted unicode = convert(utf8, "UTF-32LE", "UTF-8", "not valid UTF-8");
    if (!unicode.ok())
        return unicode;
    return convert(utf8, "GBK", "UTF-8", "holds a character that GBK cannot represent");
}

Converted gbk_to_utf8(const std::string& gbk)
{
    return convert(gbk, "UTF-8", "GBK", "holds bytes that are not GBK text");
}

} // namespace quvanto::publish
