/*
 * Converts GBK Text to a std::string: decodes it with from_gbk, then calls toStdString on the
 * result.
 */
#include "platform/text/internal/utf8.h"

#include "platform/text/internal/gbk.h"

namespace platform {

std::string to_utf8(const Text& text)
{
    return from_gbk(text).toStdString();
}

} // namespace platform
