// The server against requests that are wrong, malformed, huge or never
// finished, and the access key: each is answered with an error status (or
// its connection closed), and the server keeps answering others.
#include "WebRig.h"

#include "TestDay.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace {

using testsupport::at;
using testsupport::JobFolder;
using testsupport::SettableClock;
using webtest::rawExchange;
using webtest::request;
using webtest::WebRig;

// Gives each test a demo job folder of its own and a clock that stands at 10:00. Each test makes
// its own WebRig, since the options differ, as a local of the test body: it goes before the folder
// and the clock it was given.
class WebSafety : public ::testing::Test {
protected:
    void SetUp() override { folder.writeDemo(testsupport::kTestDay); }
    void expectStillServing(int port)
    {
        const webtest::Answer answer = request(port, "GET", "/health");
        EXPECT_EQ(answer.status, 200) << "the server still answers";
    }

    JobFolder folder;
    SettableClock clock{at(10)};
    // A connection the server keeps for more is closed a second after its last answer.
    const WebRig::Options quick = webtest::timingOutAfter(std::chrono::milliseconds(1000), 4);
};

TEST_F(WebSafety, OnlyGetAndHeadAreAnswered)
{
    WebRig rig(folder, clock, quick);
    // Waits until the board has been read once, so that the answers below do not depend on how
    // fast the rig starts.
    ASSERT_TRUE(rig.waitForFirstRead());
    for (const char* method : {"POST", "PUT", "DELETE", "PATCH", "OPTIONS"}) {
        // The body has exactly the five bytes that Content-Length announces, so the request is
        // well formed and only its method can be the reason for the 405.
        const webtest::Answer answer = rawExchange(rig.port(), std::string(method)
            + " /rows.json HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Length: 5\r\n\r\nhello");
        EXPECT_EQ(answer.status, 405) << method;
        // HTTP wants a 405 to name the methods that would be taken.
        EXPECT_EQ(answer.header("allow"), "GET, HEAD") << method;
    }
    // A method nobody knows is no request at all.
    EXPECT_EQ(rawExchange(rig.port(), "BREW / HTTP/1.1\r\nHost: x\r\n\r\n").status, 400);
    expectStillServing(rig.port());
}

TEST_F(WebSafety, NothingButItsOwnPathsIsServed)
{
    WebRig rig(folder, clock, quick);
    struct Case {
        const char* target;
        int status;
    };
    // %2e is an escaped dot, so the two paths that climb from the root are the same attempt in two
    // spellings, and the third climbs from a path that is served. The page answers at / only: its
    // usual file name, /index.html, is as unknown as the rest.
    const Case cases[] = {
        {"/", 200},
        {"/page.js", 200},
        {"/page.css", 200},
        {"/rows.json", 200},
        {"/../etc/passwd", 404},
        {"/%2e%2e/%2e%2e/etc/passwd", 404},
        {"/page.js/../../../etc/passwd", 404},
        {"/CMakeCache.txt", 404},
        {"/index.html", 404},
    };
    ASSERT_TRUE(rig.waitForFirstRead());
    for (const Case& c : cases) {
        const webtest::Answer answer = request(rig.port(), "GET", c.target);
        EXPECT_EQ(answer.status, c.status) << c.target;
        // A Unix password file normally has a line starting with root:, so this catches its
        // content even in an answer whose status looks right.
        EXPECT_EQ(answer.body.find("root:"), std::string::npos) << c.target;
    }
}

TEST_F(WebSafety, EveryAnswerCarriesTheSecurityHeaders)
{
    WebRig rig(folder, clock, quick);
    ASSERT_TRUE(rig.waitForFirstRead());
    // One answer of each kind: a page, the data, an unknown path, a refused method and a head that
    // is too long. The headers have to be on the errors too, even where the request was never read
    // to its end.
    const webtest::Answer answers[] = {
        request(rig.port(), "GET", "/"),
        request(rig.port(), "GET", "/rows.json"),
        request(rig.port(), "GET", "/missing"),
        request(rig.port(), "POST", "/"),
        rawExchange(rig.port(), "GET / HTTP/1.1\r\nHost: x\r\nX-Long: " + std::string(100 * 1024, 'a') + "\r\n\r\n"),
    };
    for (const webtest::Answer& answer : answers) {
        // Stops at an answer without a status, where each header check below would fail without
        // saying why.
        ASSERT_NE(answer.status, 0);
        EXPECT_EQ(answer.header("x-frame-options"), "DENY") << answer.status;
        EXPECT_EQ(answer.header("x-content-type-options"), "nosniff") << answer.status;
        EXPECT_EQ(answer.header("referrer-policy"), "no-referrer") << answer.status;
        EXPECT_EQ(answer.header("cache-control"), "no-store") << answer.status;
        const std::string policy = answer.header("content-security-policy");
        // The directives are looked for one by one, so the policy may hold others and in any
        // order.
        EXPECT_NE(policy.find("script-src 'self'"), std::string::npos) << policy;
        EXPECT_NE(policy.find("style-src 'self'"), std::string::npos) << policy;
        EXPECT_NE(policy.find("default-src 'none'"), std::string::npos) << policy;
    }
}

TEST_F(WebSafety, AHugeRequestLineOrHeaderIsRefusedAndTheServerGoesOn)
{
    WebRig rig(folder, clock, quick);
    ASSERT_TRUE(rig.waitForFirstRead());
    // 100 KiB, put in turn into a plain header, the query and the key's cookie.
    const std::string big(100 * 1024, 'a');
    const std::string requests[] = {
        "GET / HTTP/1.1\r\nHost: x\r\nX-Big: " + big + "\r\n\r\n",
        "GET /?" + big + " HTTP/1.1\r\nHost: x\r\n\r\n",
        "GET / HTTP/1.1\r\nHost: x\r\nCookie: jobboard_key=" + big + "\r\n\r\n",
    };
    for (const std::string& text : requests) {
        const webtest::Answer answer = rawExchange(rig.port(), text);
        // Any 4xx will do, because the status depends on which part is too long; the parser's own
        // tests pin 414 for the request line and 431 for headers.
        EXPECT_GE(answer.status, 400) << text.substr(0, 40);
        EXPECT_LT(answer.status, 500) << text.substr(0, 40);
        expectStillServing(rig.port());
    }
}

TEST_F(WebSafety, ListeningForThisMachineItAnswersOnlyToThisMachinesNames)
{
    WebRig rig(folder, clock, quick);
    ASSERT_TRUE(rig.waitForFirstRead());
    struct Case {
        const char* host;
        int status;
    };
    const Case cases[] = {
        {"127.0.0.1", 200},
        {"127.0.0.1:8080", 200},
        {"LOCALHOST:8080", 200},
        {"[::1]:8080", 200},
        {"board.example", 403},       // a name made to point at 127.0.0.1 by another site
        {"board.example:8080", 403},
        {"127.0.0.1.evil.example", 403},
        {"[::1", 403},
    };
    for (const Case& c : cases) {
        const webtest::Answer answer = rawExchange(
            rig.port(), std::string("GET /rows.json HTTP/1.1\r\nHost: ") + c.host + "\r\n\r\n");
        EXPECT_EQ(answer.status, c.status) << c.host;
        if (c.status != 200) {
            // A refusal must not carry the jobs in its body either.
            EXPECT_EQ(answer.body.find("\"rows\""), std::string::npos) << c.host;
        }
    }
}

TEST_F(WebSafety, ManyShortHeaderLinesAreRefusedAsOneHugeOne)
{
    WebRig rig(folder, clock, quick);
    ASSERT_TRUE(rig.waitForFirstRead());
    std::string text = "GET /rows.json HTTP/1.1\r\nHost: x\r\n";
    // Each line has at most 11 bytes with its line end, so none is long by itself; together they
    // come to about 54 KB, and only their number or their sum can bring the 431.
    for (int i = 0; i < 5000; ++i)
        text += "X-" + std::to_string(i) + ": 1\r\n";
    const webtest::Answer answer = rawExchange(rig.port(), text + "\r\n");
    EXPECT_EQ(answer.status, 431);
    EXPECT_EQ(answer.body.find("\"rows\""), std::string::npos);
    expectStillServing(rig.port());
}

TEST_F(WebSafety, AHeadIsAnsweredWithTheLengthButNotTheBody)
{
    WebRig rig(folder, clock, quick);
    ASSERT_TRUE(rig.waitForFirstRead());
    // The GET is the measure for the HEAD: for a script of n bytes the HEAD has to announce n,
    // with the same type, and send none of them.
    const webtest::Answer get = request(rig.port(), "GET", "/page.js");
    const webtest::Answer head = request(rig.port(), "HEAD", "/page.js");
    ASSERT_EQ(get.status, 200);
    ASSERT_EQ(head.status, 200);
    EXPECT_FALSE(get.body.empty());
    EXPECT_EQ(head.body, "");
    EXPECT_EQ(head.header("content-length"), std::to_string(get.body.size()));
    EXPECT_EQ(head.header("content-type"), get.header("content-type"));
}

TEST_F(WebSafety, WhenEveryThreadAndPlaceInTheQueueIsTakenANewcomerIsToldAtOnce)
{
    // Two threads, eight places: ten clients that say nothing hold them all.
    WebRig rig(folder, clock, webtest::timingOutAfter(std::chrono::milliseconds(20000), 2));
    ASSERT_TRUE(rig.waitForFirstRead());
    // Holds the connections open, since each one that goes would give its thread or its place in
    // the queue back.
    std::vector<std::unique_ptr<webtest::RawConnection>> holding;
    for (int i = 0; i < 10; ++i) {
        holding.push_back(std::make_unique<webtest::RawConnection>(rig.port()));
        // Time for a free thread to take it from the queue, so that the
        // queue holds the last eight.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // The eleventh client. It is given 10 s, half the 20 s after which the silent ones time out,
    // so the 503 cannot have waited for one of them to be dropped.
    const webtest::Answer told = rawExchange(rig.port(), "GET /health HTTP/1.1\r\nHost: x\r\n\r\n",
                                             std::chrono::seconds(10));
    EXPECT_EQ(told.status, 503);
    holding.clear(); // they go: the server is free again once its threads have seen them go
    EXPECT_TRUE(webtest::waitFor([&] { return request(rig.port(), "GET", "/health").status == 200; }));
}

TEST_F(WebSafety, MalformedRequestsEndOnlyTheirConnection)
{
    WebRig rig(folder, clock, quick);
    ASSERT_TRUE(rig.waitForFirstRead());
    // The request with the NUL is given its length of 20 bytes, because a plain literal would end
    // at the NUL and test only "GET /". The others break the request line, a header, the body's
    // length or chunks, or ask for a range that runs backwards.
    const std::string requests[] = {
        "\r\n\r\n",
        "GET\r\n\r\n",
        "GET / HTTP/9.9\r\n\r\n",
        "GET / HTTP/1.1\r\nNo colon here\r\n\r\n",
        std::string("GET /\0x HTTP/1.1\r\n\r\n", 20),
        "GET / HTTP/1.1\r\nContent-Length: -5\r\n\r\n",
        "GET / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n",
        "GET /rows.json HTTP/1.1\r\nRange: bytes=999999-1\r\n\r\n",
        std::string(5000, '\xff') + "\r\n\r\n",
    };
    for (const std::string& text : requests) {
        // The answer is left unchecked, as the test is about what comes after: the next client
        // must get its 200 whatever became of this connection.
        rawExchange(rig.port(), text, std::chrono::seconds(30));
        expectStillServing(rig.port());
    }
}

TEST_F(WebSafety, ARequestThatNeverFinishesIsClosedAfterTheTimeoutWhileOthersAreServed)
{
    // With threads to spare others are answered at once; with every thread
    // held by a client that never finishes, once the timeout frees one.
    for (const std::size_t threads : {std::size_t(4), std::size_t(2)}) {
        // The two clients below take two threads. Of four, two stay free for /health; of two, none
        // does, and /health has to wait until the 500 ms timeout ends one of them.
        WebRig rig(folder, clock, webtest::timingOutAfter(std::chrono::milliseconds(500), threads));
        ASSERT_TRUE(rig.waitForFirstRead());
        webtest::RawConnection stalled(rig.port());
        // The blank line that ends a head is missing, so the server cannot tell this from a slow
        // client and has to wait for more.
        stalled.send("GET /rows.json HTTP/1.1\r\nHost: x\r\nX-Started: yes\r\n");
        webtest::RawConnection silent(rig.port()); // connects and never says a word
        for (int i = 0; i < 3; ++i)
            expectStillServing(rig.port());
        // Both are closed by the server (generous limits: only against a hang).
        EXPECT_TRUE(stalled.waitForClose(std::chrono::seconds(60)).has_value()) << threads;
        EXPECT_TRUE(silent.waitForClose(std::chrono::seconds(60)).has_value()) << threads;
        expectStillServing(rig.port());
    }
}

TEST_F(WebSafety, TheAccessKeyIsWantedWhenGiven)
{
    WebRig rig(folder, clock, webtest::wantingKey("s3cret-Key"));
    ASSERT_TRUE(rig.waitForFirstRead());
    struct Case {
        const char* what;
        std::string target;
        std::string headers;
        int status;
    };
    // No key at all gives 401, a wrong one 403, and /health wants the key as well. The near misses
    // differ in the last letter, stop early or run on, so only a comparison of the whole key
    // passes them all. The good cookie comes second in its header, so the list of cookies has to
    // be taken apart.
    const Case cases[] = {
        {"no key", "/rows.json", "", 401},
        {"a wrong key in the header", "/rows.json", "X-Access-Key: s3cret-Kez\r\n", 403},
        {"a prefix of the key", "/rows.json", "X-Access-Key: s3cret\r\n", 403},
        {"the key and more", "/rows.json", "X-Access-Key: s3cret-Key2\r\n", 403},
        {"a wrong key in the cookie", "/health", "Cookie: jobboard_key=nope\r\n", 403},
        {"a wrong key in the address", "/?key=nope", "", 403},
        {"the key in the header", "/rows.json", "X-Access-Key: s3cret-Key\r\n", 200},
        {"the key in the cookie", "/rows.json", "Cookie: a=b; jobboard_key=s3cret-Key\r\n", 200},
        {"the key in the address", "/?key=s3cret-Key", "", 303},
    };
    for (const Case& c : cases) {
        const webtest::Answer answer = request(rig.port(), "GET", c.target, c.headers);
        EXPECT_EQ(answer.status, c.status) << c.what;
        if (c.status != 200) {
            // Holds for the 303 too: the redirect carries no jobs, even though its key was right.
            EXPECT_EQ(answer.body.find("\"rows\""), std::string::npos) << c.what;
        }
    }
    // The key in the address sets the cookie and sends the browser to the
    // page without it; nothing of the path goes into the answer's headers.
    for (const char* target : {"/?key=s3cret-Key", "/rows.json?key=s3cret-Key", "/%0d%0aX-Evil:%201?key=s3cret-Key"}) {
        const webtest::Answer viaAddress = request(rig.port(), "GET", target);
        EXPECT_EQ(viaAddress.status, 303) << target;
        EXPECT_EQ(viaAddress.header("location"), "/") << target;
        // Compared whole, so that no attribute can get lost: HttpOnly keeps the key from scripts
        // in the page, and SameSite=Strict keeps it out of requests that other sites start.
        EXPECT_EQ(viaAddress.header("set-cookie"), "jobboard_key=s3cret-Key; Path=/; HttpOnly; SameSite=Strict") << target;
        EXPECT_EQ(viaAddress.header("x-evil"), "") << target;
    }
}

} // namespace
