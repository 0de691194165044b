// The link the desktop's opener receives: GBK text in UTF-8, with non-ASCII, blanks and control bytes
// percent-encoded.
#include "platform/system/internal/desktop_link.h"

#include <gtest/gtest.h>

namespace {

// Existing escapes such as "%20" and "%41" pass through unchanged; only converted non-ASCII bytes,
// blanks, control bytes and DEL get upper-case hex escapes.
TEST(DesktopLinkTest, BytesOutsidePrintableAsciiArePercentEncodedAndTheRestStaysAsItIs)
{
    // The control-byte case gives its Text an explicit length of 18, so the zero byte before "z"
    // stays in the link.
    struct Case
    {
        const char* label;
        platform::Text link; // GBK, as the program holds it
        std::string expected;
    } cases[] = {
        {"Chinese path and query", "http://x.test/中文路径?q=优惠",
         "http://x.test/%E4%B8%AD%E6%96%87%E8%B7%AF%E5%BE%84?q=%E4%BC%98%E6%83%A0"},
        {"ASCII with escapes and reserved characters", "https://a.b/p%20q?x=1&y=%E4%B8%AD#top;x'\"<>|~",
         "https://a.b/p%20q?x=1&y=%E4%B8%AD#top;x'\"<>|~"},
        {"a full-width symbol beside an existing escape", "http://a.b/%41￥9.9", "http://a.b/%41%EF%BF%A59.9"},
        {"a space and a tab", "http://a.b/x y?q=a\tb", "http://a.b/x%20y?q=a%09b"},
        {"line ends and the lowest control bytes", platform::Text("http://a.b/\r\n\x01\x1F?\x00z", 18),
         "http://a.b/%0D%0A%01%1F?%00z"},
        {"DEL, and the printable bytes around it and the space", "http://a.b/!\x7F~", "http://a.b/!%7F~"},
    };
    // The label names the failing case.
    for (const Case& c : cases)
        EXPECT_EQ(platform::detail::desktop_link(c.link), c.expected) << c.label;
}

TEST(DesktopLinkTest, ALinkNoProgramCouldTakeAsAnArgumentIsNotConverted)
{
    const platform::Text path(128 * 1024 - 20, 'x');
    EXPECT_EQ(platform::detail::desktop_link("http://a.b/" + path).size(), 128u * 1024 - 9) << "just under the limit";
    // Nine more bytes make exactly 128 KiB, which yields an empty result.
    EXPECT_EQ(platform::detail::desktop_link("http://a.b/" + path + platform::Text(9, 'x')).size(), 0u)
        << "at the limit";
    EXPECT_EQ(platform::detail::desktop_link("http://a.b/" + platform::Text(20'000'000, 'x')).size(), 0u);
}

} // namespace
