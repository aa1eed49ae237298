// The web view's small pieces: the key's comparison and its file, the
// command line, JSON strings.
#include "AccessKey.h"
#include "RowsJson.h"
#include "TempFolder.h"
#include "WebOptions.h"

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

namespace {

TEST(WebKey, ComparesWholeTexts)
{
    struct Case {
        std::string a, b;
        bool equal;
    };
    // The pairs differ in one letter, in length either way, or in case only. The one with a zero
    // byte gives its length, 3, because a string built from the bare literal would stop at the
    // zero and equal "k".
    const Case cases[] = {
        {"", "", true},
        {"key", "key", true},
        {"key", "kez", false},
        {"key", "ke", false},
        {"ke", "key", false},
        {"key", "", false},
        {std::string("k\0y", 3), "k", false},
        {"Key", "key", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(web::equalInConstantTime(c.a, c.b), c.equal) << "'" << c.a << "' '" << c.b << "'";
}

TEST(WebKey, IsTheFirstLineOfItsFile)
{
    testsupport::TempFolder temp;
    struct Case {
        std::string text;
        std::string key; // empty: refused
    };
    // The key is the first line without the blanks around it and without the carriage return, so "
    // abc123 \r\n" gives "abc123". An empty first line is refused even when a later line holds
    // text, and so is a blank or a semicolon inside the key.
    const Case cases[] = {
        {"abc123\n", "abc123"},
        {"  abc123 \r\nsecond line\n", "abc123"},
        {"", ""},
        {"\n\nabc\n", ""},
        {"two words\n", ""},
        {"semi;colon\n", ""},
    };
    for (const Case& c : cases) {
        const std::string path = temp.path().string() + "/key";
        // Each case overwrites the same file, since opening it for output truncates it. The
        // temporary stream closes at the end of this statement, so the whole text is on disk
        // before it is read. Binary mode keeps the line ends as the case spells them.
        std::ofstream(path, std::ios::binary) << c.text;
        if (c.key.empty()) {
            EXPECT_THROW(web::AccessKey::fromFile(path), std::runtime_error) << c.text;
        } else {
            EXPECT_EQ(web::AccessKey::fromFile(path).text(), c.key);
        }
    }
    // Caught by hand because the message is compared too, not only the exception's type. The
    // failure line is reached only when nothing was thrown.
    try {
        web::AccessKey::fromFile(temp.path().string() + "/none");
        ADD_FAILURE() << "a missing key file is refused";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "The key file " + temp.path().string() + "/none cannot be read");
    }
}

TEST(WebOptions, ListenAndKeyFile)
{
    struct Case {
        std::vector<std::string> args;
        bool ok;
        std::string host;
        int port;
    };
    // No arguments give the defaults. Ports 0 and 65536 lie just outside the accepted range and
    // 65535 is its upper end. An IPv6 address needs brackets, which are not part of the host:
    // "[::1]:8081" gives "::1", while "::1:8080" is refused. A missing host, port or value and
    // trailing letters are refused as well.
    const Case cases[] = {
        {{}, true, "127.0.0.1", 8080},
        {{"--listen", "0.0.0.0:80"}, true, "0.0.0.0", 80},
        {{"--listen", "[::1]:8081"}, true, "::1", 8081},
        {{"--listen", "localhost:65535"}, true, "localhost", 65535},
        {{"--listen", "127.0.0.1:0"}, false, "", 0},
        {{"--listen", "127.0.0.1:65536"}, false, "", 0},
        {{"--listen", "127.0.0.1"}, false, "", 0},
        {{"--listen", ":8080"}, false, "", 0},
        {{"--listen", "::1:8080"}, false, "", 0},
        {{"--listen", "1.2.3.4:80x"}, false, "", 0},
        {{"--listen"}, false, "", 0},
        {{"--port", "80"}, false, "", 0},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so the usage text looked for below can only come from this call.
        std::string error;
        const auto options = web::parseWebOptions(c.args, error);
        // Stops the test at the first wrong verdict. The check for an empty list matters because
        // the first case has no arguments and back() needs at least one.
        ASSERT_EQ(options.has_value(), c.ok) << (c.args.empty() ? "" : c.args.back()) << error;
        if (options) {
            EXPECT_EQ(options->host, c.host);
            EXPECT_EQ(options->port, c.port);
        } else {
            EXPECT_NE(error.find(web::kWebUsage), std::string::npos) << error;
        }
    }
    std::string error;
    const auto withKey = web::parseWebOptions({"--key-file", "/etc/jobboard/web.key"}, error);
    ASSERT_TRUE(withKey);
    EXPECT_EQ(withKey->keyFile, "/etc/jobboard/web.key");
}

TEST(WebJson, StringsAreEscaped)
{
    EXPECT_EQ(web::jsonString("plain"), "\"plain\"");
    EXPECT_EQ(web::jsonString("a \"b\" \\ c"), "\"a \\\"b\\\" \\\\ c\"");
    EXPECT_EQ(web::jsonString("line\nbreak\ttab"), "\"line\\nbreak\\ttab\"");
    EXPECT_EQ(web::jsonString(std::string("\x01\x1f", 2)), "\"\\u0001\\u001f\"");
    // Letters outside ASCII and the slash pass through unchanged.
    EXPECT_EQ(web::jsonString("Müller </script>"), "\"Müller </script>\"");
    // Each field is padded to its full width: hour 9 becomes 09 and 42 milliseconds become .042.
    // No time zone is appended.
    EXPECT_EQ(web::isoLocalTime(engine::DateTime::fromCivil(2024, 1, 15, 9, 5, 7, 42)), "2024-01-15T09:05:07.042");
}

} // namespace
