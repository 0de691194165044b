#pragma once

#include <string>
#include <string_view>

namespace quvanto::publish {

// The outcome of a conversion: the converted bytes, or a one-line reason naming the line of the input
// (counted from 1) that could not be converted.
struct Converted
{
    std::string text;
    std::string error;
    bool ok() const { return error.empty(); }
};

// UTF-8 to GBK. Refuses malformed UTF-8, a character that GBK cannot hold, and a zero byte (a data
// file's payload ends at its first zero byte). Needs no more memory than the input's size beside it.
Converted utf8_to_gbk(std::string_view utf8);

// GBK to UTF-8. Refuses bytes that are not GBK.
Converted gbk_to_utf8(std::string_view gbk);

} // namespace quvanto::publish
