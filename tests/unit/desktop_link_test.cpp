// The link the desktop's opener receives: GBK text in UTF-8, non-ASCII percent-encoded.
#include "platform/system/internal/desktop_link.h"

#include <gtest/gtest.h>

namespace {

TEST(DesktopLinkTest, NonAsciiBecomesUtf8PercentEncodingAndAsciiStaysAsItIs)
{
    struct Case
    {
        const char* label;
        platform::Text link; // GBK, as the program holds it
        std::string expected;
    } cases[] = {
        {"Chinese path and query", "http://x.test/中文路径?q=优惠",
         "http://x.test/%E4%B8%AD%E6%96%87%E8%B7%AF%E5%BE%84?q=%E4%BC%98%E6%83%A0"},
        {"ASCII with escapes and reserved characters", "https://a.b/p%20q?x=1&y=%E4%B8%AD#top;x y",
         "https://a.b/p%20q?x=1&y=%E4%B8%AD#top;x y"},
        {"a full-width symbol beside an existing escape", "http://a.b/%41￥9.9", "http://a.b/%41%EF%BF%A59.9"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::detail::desktop_link(c.link), c.expected) << c.label;
}

} // namespace
