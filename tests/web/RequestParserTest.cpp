// The request parser on its own: what it takes, what it refuses and with
// which status, and that its limits hold however the head is cut.
#include "RequestParser.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using web::ParsedHead;
using web::parseRequestHead;
using web::RequestLimits;

TEST(RequestParser, ASoundHeadIsReadWhole)
{
    // In the query both %20 and + stand for a blank, x has no equals sign, and "=y" has no name
    // yet must not spoil the rest. The blanks around k do not belong to the value.
    const std::string text = "GET /rows.json?key=a%20b+c&x&=y HTTP/1.1\r\nHost: board:8080\r\n"
                             "X-Access-Key:   k  \r\ncookie: a=b\r\n\r\nleft over";
    const ParsedHead head = parseRequestHead(text);
    ASSERT_EQ(head.state, ParsedHead::State::Complete);
    // consumed ends just behind the blank line, so the nine bytes of "left over" remain for the
    // caller.
    EXPECT_EQ(head.consumed, text.size() - std::string("left over").size());
    EXPECT_EQ(head.request.method, "GET");
    EXPECT_EQ(head.request.path, "/rows.json");
    EXPECT_FALSE(head.request.http10);
    EXPECT_EQ(head.request.parameter("key"), "a b c");
    EXPECT_TRUE(head.request.hasParameter("x"));
    EXPECT_EQ(head.request.parameter("x"), "");
    EXPECT_EQ(head.request.header("host"), "board:8080");
    // Header names match in any case, whether the capitals are in the request or in the question.
    EXPECT_EQ(head.request.header("X-ACCESS-KEY"), "k");
    EXPECT_EQ(head.request.header("Cookie"), "a=b");
    EXPECT_EQ(head.request.header("Missing"), "");
}

TEST(RequestParser, BareLineFeedsAndHttp10AreTaken)
{
    // Lines may end in a lone line feed, and the blank line is then a second one.
    const ParsedHead head = parseRequestHead("HEAD /%2e%2e/health HTTP/1.0\nA: 1\n\n");
    ASSERT_EQ(head.state, ParsedHead::State::Complete);
    EXPECT_TRUE(head.request.http10);
    EXPECT_EQ(head.request.path, "/../health"); // decoded; the server serves only its exact paths
}

TEST(RequestParser, AHeadCutAnywhereBeforeItsEndIsIncomplete)
{
    const std::string text = "GET /page.js HTTP/1.1\r\nHost: x\r\nAccept: */*\r\n\r\n";
    // Tries each shorter start of the head, from no bytes at all to one that lacks only the last
    // line feed. A cut must never count as refused, or a head that arrives in pieces would fail.
    for (std::size_t cut = 0; cut < text.size(); ++cut)
        EXPECT_EQ(parseRequestHead(text.substr(0, cut)).state, ParsedHead::State::Incomplete) << cut;
    EXPECT_EQ(parseRequestHead(text).state, ParsedHead::State::Complete);
}

TEST(RequestParser, WhatItRefusesAndWithWhichStatus)
{
    struct Case {
        const char* what;
        std::string text;
        int status;
    };
    // All are 400 but one: HTTP/9.9 has the form of a version and gets 505, while FTP has not.
    // HTTP itself knows the asterisk for OPTIONS, but here a target has to be a path. The text
    // with the NUL carries its length, 20, since a literal would end there.
    const Case cases[] = {
        {"an empty line first", "\r\n\r\n", 400},
        {"no target", "GET\r\n\r\n", 400},
        {"two blanks", "GET  / HTTP/1.1\r\n\r\n", 400},
        {"a method that is no token", "G(T / HTTP/1.1\r\n\r\n", 400},
        {"a target that is no path", "GET http://x/ HTTP/1.1\r\n\r\n", 400},
        {"an asterisk", "OPTIONS * HTTP/1.1\r\n\r\n", 400},
        {"a NUL in the target", std::string("GET /\0x HTTP/1.1\r\n\r\n", 20), 400},
        {"an escaped NUL", "GET /a%00b HTTP/1.1\r\n\r\n", 400},
        {"a broken escape", "GET /a%4 HTTP/1.1\r\n\r\n", 400},
        {"a broken escape in the query", "GET /?key=%zz HTTP/1.1\r\n\r\n", 400},
        {"a byte above ASCII in the target", "GET /\xc3\xa9 HTTP/1.1\r\n\r\n", 400},
        {"a fragment", "GET /#x HTTP/1.1\r\n\r\n", 400},
        {"another version", "GET / HTTP/9.9\r\n\r\n", 505},
        {"no version", "GET / FTP\r\n\r\n", 400},
        {"a header without a colon", "GET / HTTP/1.1\r\nNo colon here\r\n\r\n", 400},
        {"a blank before the colon", "GET / HTTP/1.1\r\nHost : x\r\n\r\n", 400},
        {"an empty name", "GET / HTTP/1.1\r\n: x\r\n\r\n", 400},
        {"a folded line", "GET / HTTP/1.1\r\nA: 1\r\n  2\r\n\r\n", 400},
        {"a control character in a value", "GET / HTTP/1.1\r\nA: 1\x01\r\n\r\n", 400},
        {"a CR alone", "GET / HTTP/1.1\r\nA: 1\rB: 2\r\n\r\n", 400},
        {"bytes that are no request", std::string(5000, '\xff') + "\r\n\r\n", 400},
    };
    for (const Case& c : cases) {
        const ParsedHead head = parseRequestHead(c.text);
        EXPECT_EQ(head.state, ParsedHead::State::Refused) << c.what;
        EXPECT_EQ(head.status, c.status) << c.what;
    }
}

TEST(RequestParser, ItsLimitsHoldWhetherTheHeadHasEndedOrNot)
{
    // Limits small enough that each case can pass one of them and keep within the others.
    RequestLimits limits;
    limits.lineBytes = 64;
    limits.headerLines = 3;
    limits.headBytes = 200;
    const std::string longTarget = "GET /" + std::string(80, 'a');
    const std::string start = "GET / HTTP/1.1\r\n";
    struct Case {
        const char* what;
        std::string text;
        int status;
    };
    // The unfinished heads must be refused as they stand, or a client could go on sending without
    // end. In the last case each header line has 63 characters, under 64, and there are three, as
    // allowed; but 16 bytes of request line and three times 65 with the line ends make 211, over
    // 200.
    const Case cases[] = {
        {"a long request line, unfinished", longTarget, 414},
        {"a long request line", longTarget + " HTTP/1.1\r\n\r\n", 414},
        {"a long header line, unfinished", start + "A: " + std::string(70, 'b'), 431},
        {"a long header line", start + "A: " + std::string(70, 'b') + "\r\n\r\n", 431},
        {"too many header lines", start + "A: 1\r\nB: 2\r\nC: 3\r\nD: 4\r\n", 431},
        {"a head too long in short lines", start + "A: " + std::string(60, 'x') + "\r\nB: " + std::string(60, 'x')
                                               + "\r\nC: " + std::string(60, 'x') + "\r\n",
         431},
    };
    for (const Case& c : cases) {
        const ParsedHead head = parseRequestHead(c.text, limits);
        EXPECT_EQ(head.state, ParsedHead::State::Refused) << c.what;
        EXPECT_EQ(head.status, c.status) << c.what;
    }
    // At the limits, taken.
    const std::string atLimits = start + "A: 1\r\nB: 2\r\nC: " + std::string(60, 'c') + "\r\n\r\n";
    ASSERT_LE(atLimits.size(), limits.headBytes);
    EXPECT_EQ(parseRequestHead(atLimits, limits).state, ParsedHead::State::Complete);
}

TEST(RequestParser, PercentDecoding)
{
    struct Case {
        const char* text;
        bool plusIsBlank;
        bool ok;
        const char* decoded;
    };
    // Hex digits count in either case. A plus becomes a blank only when asked for, as in a query;
    // in a path it stays. An escaped NUL is refused, but an escaped line break is decoded, so
    // whoever uses the result has to expect one.
    const Case cases[] = {
        {"a%2Fb%2fc", false, true, "a/b/c"},
        {"a+b", false, true, "a+b"},
        {"a+b", true, true, "a b"},
        {"%", false, false, ""},
        {"%4", false, false, ""},
        {"%g0", false, false, ""},
        {"%00", false, false, ""},
        {"%0d%0a", false, true, "\r\n"},
    };
    for (const Case& c : cases) {
        std::string decoded;
        EXPECT_EQ(web::percentDecode(c.text, c.plusIsBlank, decoded), c.ok) << c.text;
        // After a refusal the content of decoded is not looked at, so nothing here promises what
        // it holds.
        if (c.ok) {
            EXPECT_EQ(decoded, c.decoded) << c.text;
        }
    }
}

} // namespace
