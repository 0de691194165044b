/*
 * Checks text_between, which returns the text after the first start marker found at or after
 * `from` and before the next end marker after it, or empty when either marker is missing. It also
 * checks shown_text_between, which takes the same value and cuts it to a byte limit without
 * splitting a double-byte character. Every case is one row run through one call and labelled in
 * failure messages.
 */
#include "net/text_between.h"

#include "net/shown_text.h"

#include <gtest/gtest.h>

namespace {

using quvanto::Text;
using quvanto::text_between;

TEST(TextBetween, Cases)
{
    struct Case
    {
        const char* label;
        Text text;
        Text start;
        Text end;
        int from;
        bool ignore_case;
        Text expected;
    };
    // With 1-based byte positions, "from position" starts at byte 4, the "]" of the first pair, so
    // the next "a[" is the one at 5 and the value is "2". In "x[y[z" the end search starts after
    // the start marker, so the same "[" cannot close itself and the value is "y". The "#引号" tag in
    // a marker matches a double quote, but "#引" alone is looked for as its own bytes.
    const Case cases[] = {
        {"first occurrence only", "a[1]a[2]", "a[", "]", 0, false, "1"},
        {"from position", "a[1]a[2]", "a[", "]", 4, false, "2"},
        {"start missing", "b[1]", "a[", "]", 0, false, ""},
        {"end only before start", "]a[b", "a[", "]", 0, false, ""},
        {"start is the last thing", "xa[", "a[", "]", 0, false, ""},
        {"empty text", "", "a[", "]", 0, false, ""},
        {"end follows start directly", "a[]]", "a[", "]", 0, false, ""},
        {"value holds the start marker again", "a[a[x]", "a[", "]", 0, false, "a[x"},
        {"end marker never overlaps start", "x[y[z", "[", "[", 0, false, "y"},
        {"record field", "商品名字[鞋]商品价格[9.9]商品说明[新款]", "商品价格[", "]", 0, false, "9.9"},
        {"quote tag in both markers", "<a href=\"http://a.b/\">", "href=#引号", "#引号", 0, false, "http://a.b/"},
        {"quote tag needs its exact bytes", "x\"y\"", "#引", "\"", 0, false, ""},
        {"empty start marker", "abc]d]", "", "]", 0, false, "abc"},
        {"empty start marker ignores from", "abc]d]", "", "]", 5, false, "abc"},
        {"empty end marker", "a[b]", "a[", "", 0, false, ""},
        {"never from a trail byte", "\xC4[x]", "[", "]", 0, false, ""},
        {"double-byte character before the tag", "数据[x]", "[", "]", 0, false, "x"},
        {"case folded", "TAG[v]", "tag[", "]", 0, true, "v"},
        {"case exact", "TAG[v]", "tag[", "]", 0, false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text_between(c.text, c.start, c.end, c.from, c.ignore_case), c.expected) << c.label;
}

TEST(ShownText, AValueIsCutNotTheTextAroundIt)
{
    // "中文字" is six bytes, so a limit of 5 keeps only the first two characters, four bytes, rather
    // than half of "字".
    EXPECT_EQ(quvanto::shown_text_between("a[中文字]b", "a[", "]", 5), "中文") << "cut on a character boundary";
    EXPECT_EQ(quvanto::shown_text_between("a[xyz", "a[", "]", 2), "") << "no end marker: nothing to cut";
    EXPECT_EQ(quvanto::shown_text_between("a[xy]" + Text(100, 'z'), "a[", "]", 4), "xy") << "a short value whole";
}

} // namespace
