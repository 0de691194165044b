/*
 * Tests the URL and header-line helpers. header_value returns what follows the first colon, with
 * ASCII and double-byte blanks trimmed. url_host, url_port and url_path split an http or https
 * address. UrlHostOptions narrows the host to its main domain or to a count of labels, and chooses
 * whether the port is kept.
 */
#include "net/url_parts.h"

#include <gtest/gtest.h>

namespace {

using quvanto::Text;
using quvanto::UrlHostOptions;

TEST(UrlParts, HeaderValue)
{
    struct Case
    {
        Text line;
        Text expected;
    };
    // The value is cut at the first colon only, so "a.b:8080" keeps its port. A tab is not a blank
    // and stays. A line with no colon, or nothing after it, gives empty text.
    const Case cases[] = {
        {"User-Agent:   Mozilla/4.0 (x) ", "Mozilla/4.0 (x)"},
        {"Key:\xA1\xA1value\xA1\xA1", "value"},
        {"Host: a.b:8080", "a.b:8080"},
        {"Key:\tv", "\tv"},
        {"no colon", ""},
        {"Key:", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(quvanto::header_value(c.line), c.expected) << c.line;
}

TEST(UrlParts, HostPortPath)
{
    struct Case
    {
        Text url;
        Text host;
        Text host_with_port;
        int port;
        Text path;
    };
    const Case cases[] = {
        {"http://a.b:8080/p?x=1", "a.b", "a.b:8080", 8080, "/p?x=1"},
        {"HTTP://A.B/P", "a.b", "a.b", 80, "/P"},
        {" http://a.b/p", "a.b", "a.b", 80, "/p"},
        {"a.b/p", "a.b", "a.b", 80, "/p"},
        {"http://a.b", "a.b", "a.b", 80, "/"},
        {"http://a.b?x=1", "a.b?x=1", "a.b?x=1", 80, "/"},
        {"https://a.b/p", "a.b", "a.b", 443, "/p"},
        {"HTTPS://a.b:8443/", "a.b", "a.b:8443", 8443, "/"},
        {"http://a.b:/p", "a.b", "a.b:", 0, "/p"},
        {"a.b/p?u=http://c.d/p", "c.d", "c.d", 80, "/p"},
        {"", "", "", 80, "/"},
    };
    UrlHostOptions keep_port;
    keep_port.keep_port = true;
    for (const Case& c : cases) {
        EXPECT_EQ(quvanto::url_host(c.url), c.host) << c.url;
        EXPECT_EQ(quvanto::url_host(c.url, keep_port), c.host_with_port) << c.url;
        EXPECT_EQ(quvanto::url_port(c.url), c.port) << c.url;
        EXPECT_EQ(quvanto::url_path(c.url), c.path) << c.url;
    }
}

TEST(UrlParts, HostOptions)
{
    struct Case
    {
        const char* label;
        Text url;
        std::optional<bool> main_domain_only;
        std::optional<bool> keep_port;
        std::optional<int> label_count;
        Text expected;
    };
    // main_domain_only keeps the last two labels. label_count n keeps n more labels before the
    // main domain, or n labels fewer than that when main_domain_only is also set. For w.a.b.c,
    // count 1 gives a.b.c, and count 1 with the main domain gives b.c. A negative count acts as 0,
    // a host with too few labels comes back whole, and a final dot is not counted as a label.
    const Case cases[] = {
        {"main domain", "http://w.a.b.c/p", true, {}, {}, "b.c"},
        {"main domain flag false", "http://w.a.b.c/p", false, {}, {}, "w.a.b.c"},
        {"one label stays", "http://localhost/p", true, {}, {}, "localhost"},
        {"main domain drops the port", "http://a.b.c:81/", true, {}, {}, "b.c"},
        {"main domain keeps the port", "http://a.b.c:81/", true, true, {}, "b.c:81"},
        {"labels 1, main domain", "http://w.a.b.c/p", true, {}, 1, "b.c"},
        {"labels 1", "http://w.a.b.c/p", {}, {}, 1, "a.b.c"},
        {"labels 0, main domain", "http://w.a.b.c/p", true, {}, 0, "c"},
        {"labels 0", "http://w.a.b.c/p", {}, {}, 0, "b.c"},
        {"labels negative count as 0", "w.a.b.c", {}, {}, -3, "b.c"},
        {"too few labels, main domain", "http://a.b/", true, {}, 1, "a.b"},
        {"too few labels", "http://a.b/", {}, {}, 1, "a.b"},
        {"final dot passed over", "https://a.b.c./", true, {}, 0, "c."},
        {"labels drop the port", "https://w.a.b.c:8443/p", {}, {}, 0, "b.c"},
        {"labels keep the port", "https://w.a.b.c:8443/p", {}, true, 0, "b.c:8443"},
    };
    for (const Case& c : cases) {
        UrlHostOptions options;
        options.main_domain_only = c.main_domain_only;
        options.keep_port = c.keep_port;
        options.label_count = c.label_count;
        EXPECT_EQ(quvanto::url_host(c.url, options), c.expected) << c.label;
    }
}

} // namespace
