/*
 * Tests merge_cookies and its helpers. New entries lead, and an old entry whose name a new entry
 * carries is dropped. A new value of exactly "deleted" removes the name altogether. The result is
 * both returned and written back into the old string.
 */
#include "net/cookies.h"

#include <gtest/gtest.h>

namespace {

using quvanto::Text;

TEST(Cookies, Merge)
{
    struct Case
    {
        const char* label;
        Text old_cookies;
        Text new_cookies;
        Text expected;
    };
    // In the "Cookie:" case the prefix is part of the first entry's name, so a=3 does not replace
    // it; the blank after the colon is dropped like any blank inside a value.
    const Case cases[] = {
        {"both empty", "", "", ""},
        {"only old", "a=1;b=2", "", "a=1; b=2"},
        {"new replaces old of the same name and leads", "a=1; b=2", "b=3", "b=3; a=1"},
        {"names are case-sensitive", "A=1", "a=2", "a=2; A=1"},
        {"deleted removes both", "a=1; b=2", "a=deleted", "b=2"},
        {"deleted in other case stays", "a=1; b=2", "a=Deleted", "a=Deleted; b=2"},
        {"new entries of one name both stay", "", "a=1; a=2", "a=1; a=2"},
        {"equal entries appear once", "c=3", "a=1; b=2; a=1", "a=1; b=2; c=3"},
        {"first of two old entries stays", "a=1; a=2", "b=3", "b=3; a=1"},
        {"blanks removed inside values", "a=x y\xA1\xA1z", "", "a=xyz"},
        {"empty entry kept once", "", "a;;b;;c", "a; ; b; c"},
        {"Cookie: word stays on the first entry", "Cookie: a=1; b=2", "a=3", "a=3; Cookie:a=1; b=2"},
        {"entries without a value", "flag; a=1", "flag", "flag; a=1"},
    };
    for (const Case& c : cases) {
        Text old_cookies = c.old_cookies;
        EXPECT_EQ(quvanto::merge_cookies(old_cookies, c.new_cookies), c.expected) << c.label;
        EXPECT_EQ(old_cookies, c.expected) << c.label << ": old cookies hold the result";
    }
}

TEST(Cookies, Helpers)
{
    EXPECT_EQ(quvanto::cookie_name(" a = 1=2"), "a");
    EXPECT_EQ(quvanto::cookie_name("flag"), "flag");
    EXPECT_EQ(quvanto::cookie_name("=v"), "");

    const std::vector<Text> entries = {"a=1", " b =2", "c"};
    EXPECT_TRUE(quvanto::cookie_list_has_name(entries, "b"));
    EXPECT_TRUE(quvanto::cookie_list_has_name(entries, "c"));
    EXPECT_FALSE(quvanto::cookie_list_has_name(entries, "A"));

    // Positions count from 1 and -1 means absent. Whole entries are compared, so "b=2" does not
    // match " b =2".
    EXPECT_EQ(quvanto::find_in_list(entries, "c"), 3);
    EXPECT_EQ(quvanto::find_in_list(entries, "b=2"), -1);

    // Repeated pieces are dropped in order: the trailing empty piece repeats the one between "a"
    // and "c", so only one empty piece is kept.
    EXPECT_EQ(quvanto::join_unique("a,b,a,,c,", ","), "a,b,,c");
    EXPECT_EQ(quvanto::join_unique("", ","), "");
}

} // namespace
