/*
 * Tests the platform text commands on double-byte text. Positions are 1-based byte numbers and -1
 * means not found. A search never matches from a trail byte, and splitting, trimming and cutting
 * keep each two-byte character whole. Case change is ASCII only, and integers convert both ways.
 * Each test is a table of cases checked in a loop, with the label or input streamed into the
 * failure message.
 */
#include "platform/text/text_commands.h"

#include <gtest/gtest.h>

#include <climits>

using platform::Text;

namespace {

// "\xC4\x5B" is one double-byte character whose second byte is "["; "\x81|" one whose second is "|".
TEST(TextCommands, LiteralsAreGbkBytes)
{
    // Pins the Chinese literals of the source to these byte pairs, so cases elsewhere that write
    // Chinese text stand for the same bytes the commands see.
    EXPECT_EQ(Text("数据"), "\xCA\xFD\xBE\xDD");
    EXPECT_EQ(Text("商品价格["), "\xC9\xCC\xC6\xB7\xBC\xDB\xB8\xF1[");
    EXPECT_EQ(Text("　"), "\xA1\xA1");
}

TEST(TextCommands, FindText)
{
    struct Case
    {
        const char* label;
        Text text;
        Text what;
        int from;
        bool ignore_case;
        int expected;
    };
    // find_text treats a `from` below 1 as 1. An empty marker matches at 1 whatever `from` is,
    // unless `from` is past the end or the text is empty. In "\xC4[x[" the first "[" is the second
    // byte of one character, so the match is the "[" at 4. A `from` of 2 on the trail byte of
    // "\xC4\x61" moves on to 3.
    const Case cases[] = {
        {"first match", "abcabc", "bc", 0, false, 2},
        {"from skips earlier match", "abcabc", "bc", 3, false, 5},
        {"from below 1 starts at byte 1", "abc", "a", -7, false, 1},
        {"from past the end", "abc", "c", 4, false, -1},
        {"absent", "abc", "x", 0, false, -1},
        {"marker longer than rest", "abc", "bcd", 0, false, -1},
        {"never on a trail byte", "\xC4[x[", "[", 0, false, 4},
        {"straddling two characters", "\xC4\xE3\xBA\xC3", "\xE3\xBA", 0, false, -1},
        {"double-byte marker", "a\xC4\xE3\xBA\xC3", "\xBA\xC3", 0, false, 4},
        {"from on a trail byte moves to the next character", "\xC4\x61\x61", "a", 2, false, 3},
        {"lone lead byte at the end", "ab\xC4", "\xC4", 0, false, -1},
        {"case folded", "xABC", "bc", 0, true, 3},
        {"case exact", "xABC", "bc", 0, false, -1},
        {"folding is ASCII only", "\xC4\xE3", "\xC4\xC3", 0, true, -1},
        {"empty marker at position 1", "abc", "", 0, false, 1},
        {"empty marker with later from still 1", "abc", "", 3, false, 1},
        {"empty marker past the end", "abc", "", 4, false, -1},
        {"empty text", "", "", 0, false, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::find_text(c.text, c.what, c.from, c.ignore_case), c.expected) << c.label;
}

TEST(TextCommands, FindTextLast)
{
    struct Case
    {
        const char* label;
        Text text;
        Text what;
        int before;
        int expected;
    };
    // A `before` of 0 searches the whole text. Otherwise only a match starting strictly before
    // that position counts: the dots of "a.b.c" are at 2 and 4, so before 4 gives 2 and before 2
    // gives -1.
    const Case cases[] = {
        {"anywhere", "a.b.c", ".", 0, 4},        {"before a position", "a.b.c", ".", 4, 2},
        {"nothing before", "a.b.c", ".", 2, -1}, {"never on a trail byte", "[\xC4[", "[", 0, 1},
        {"absent", "abc", ".", 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::find_text_last(c.text, c.what, c.before), c.expected) << c.label;
}

TEST(TextCommands, SplitText)
{
    struct Case
    {
        const char* label;
        Text text;
        Text separator;
        std::vector<Text> expected;
    };
    // A final separator adds no empty piece, but inner and lone ones do. An empty separator
    // returns the text as one piece, and empty text gives no pieces at all. In "\x81|x|y" the
    // first "|" is a trail byte, so only the second one splits.
    const Case cases[] = {
        {"empty text", "", "|", {}},
        {"final separator adds nothing", "a|b|", "|", {"a", "b"}},
        {"rest after the last separator", "a|b|c", "|", {"a", "b", "c"}},
        {"inner empty piece kept", "a||b", "|", {"a", "", "b"}},
        {"lone separator", "|", "|", {""}},
        {"no separator", "abc", "|", {"abc"}},
        {"trail byte is not a separator", "\x81|x|y", "|", {"\x81|x", "y"}},
        {"two-byte separator", "a; b; ", "; ", {"a", "b"}},
        {"empty separator", "ab", "", {"ab"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::split_text(c.text, c.separator), c.expected) << c.label;
}

TEST(TextCommands, Blanks)
{
    struct Case
    {
        const char* label;
        Text text;
        Text trimmed;
        Text removed;
    };
    // The ASCII space and the double-byte blank "\xA1\xA1" count as blanks; tabs and line ends do
    // not. In "\xB0\xA1\xA1\xA1 " the first "\xA1" belongs to "\xB0\xA1", so only the "\xA1\xA1"
    // and the space after it go.
    const Case cases[] = {
        {"ASCII spaces", "  a b  ", "a b", "ab"},
        {"double-byte blanks",
         "\xA1\xA1"
         "a\xA1\xA1"
         "b\xA1\xA1",
         "a\xA1\xA1"
         "b",
         "ab"},
        {"tabs and line ends are not blanks", "\ta\r\n", "\ta\r\n", "\ta\r\n"},
        {"A1 as a trail byte is not a blank", "\xB0\xA1\xA1\xA1 ", "\xB0\xA1", "\xB0\xA1"},
        {"only blanks", " \xA1\xA1 ", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::trim_spaces(c.text), c.trimmed) << c.label;
        EXPECT_EQ(platform::remove_spaces(c.text), c.removed) << c.label;
    }
}

TEST(TextCommands, CutToLengthKeepsWholeCharacters)
{
    struct Case
    {
        const char* label;
        Text text;
        std::size_t max_bytes;
        Text expected;
    };
    // "中" takes bytes 3 and 4 of "ab中", so a limit of 3 cuts after byte 2. In "x\xC4\x5By" a limit
    // of 2 would split the lead byte "\xC4" from its trail "\x5B", which is an ASCII "[", so only
    // "x" is kept.
    const Case cases[] = {
        {"shorter than the length", "ab中", 8, "ab中"},
        {"exactly the length", "ab中", 4, "ab中"},
        {"one-byte characters cut at the length", "abcdef", 3, "abc"},
        {"a double-byte character across the length is left out", "ab中", 3, "ab"},
        {"a double-byte character that ends at the length stays", "中文x", 4, "中文"},
        {"a trail byte below 0x80 stays with its lead byte", "x\xC4\x5By", 2, "x"},
        {"nothing fits", "中", 1, ""},
        {"zero length", "abc", 0, ""},
        {"empty text", "", 4, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(platform::cut_to_length(c.text, c.max_bytes)), c.expected) << c.label;
}

TEST(TextCommands, Conversions)
{
    struct Case
    {
        Text text;
        int expected;
    };
    // Leading spaces and one sign are read, then digits up to the first other byte. Text with no
    // digits first gives 0, so " -12x" gives -12 and "x1" gives 0. A value out of range is clamped
    // to INT_MAX or INT_MIN.
    const Case cases[] = {
        {"8080", 8080},
        {"", 0},
        {"x1", 0},
        {" -12x", -12},
        {"+7", 7},
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::to_int(c.text), c.expected) << c.text;

    // The zero byte ends the text, so "c" after it is dropped.
    EXPECT_EQ(platform::to_text(platform::Bytes{'a', 'b', 0, 'c'}), "ab");
    EXPECT_EQ(platform::to_text(std::int64_t{-5}), "-5");
    // "\x41" and "\x61" here are trail bytes of one double-byte character, so they keep their case
    // while the ASCII letters before them change.
    EXPECT_EQ(platform::to_lower("AbC\xB0\x41"), "abc\xB0\x41");
    EXPECT_EQ(platform::to_upper("aBc\xB0\x61"), "ABC\xB0\x61");
}

} // namespace
