// /rows.json and /health against the board's own reads: the same rows as
// `jobdb board --at` at the same moment, the last rows kept through a read
// that fails or does not answer, and health by the age of the last good read.
#include "WebRig.h"

#include "BandColours.h"
#include "Commands.h"
#include "EngineError.h"
#include "ErrorText.h"
#include "RowsJson.h"
#include "TestDay.h"
#include "WatchedOpener.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace {

using testsupport::at;
using testsupport::JobFolder;
using testsupport::SettableClock;
using webtest::request;
using webtest::waitFor;
using webtest::WebRig;

std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, separator);)
        parts.push_back(part);
    return parts;
}

std::string quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

std::string upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// A line of `jobdb board` (eight cells, band, "struck" or not, colour) as
// the schema of /rows.json writes that job.
std::string rowFromJobdb(const std::string& line)
{
    const std::vector<std::string> f = split(line, '\t');
    EXPECT_EQ(f.size(), 11u) << line;
    if (f.size() != 11)
        return {};
    const auto lamp = [](const std::string& cell) { return cell == "lit" ? std::string("true") : std::string("false"); };
    std::string row = "{\"cells\":[";
    for (int i = 0; i < 6; ++i)
        row += quoted(f[static_cast<std::size_t>(i)]) + ",";
    row += lamp(f[6]) + "," + lamp(f[7]) + "]";
    row += ",\"dueDate\":" + (f[2].empty() ? std::string("null") : quoted(f[2]));
    row += ",\"band\":" + f[8];
    row += ",\"colour\":" + quoted(upper(f[10]));
    row += std::string(",\"overdue\":") + (f[9] == "struck" ? "true" : "false");
    row += ",\"tcReceived\":" + lamp(f[6]) + ",\"incy\":" + lamp(f[7]) + "}";
    return row;
}

// The rows of a /rows.json body, one a line as the server writes them.
std::vector<std::string> rowsOf(const std::string& body)
{
    std::vector<std::string> rows;
    for (std::string line : split(body, '\n')) {
        if (line.rfind("{\"cells\"", 0) != 0)
            continue;
        if (line.back() == ',')
            line.pop_back();
        if (line.size() > 2 && line.compare(line.size() - 2, 2, "]}") == 0)
            line.erase(line.size() - 2); // the last row closes the list and the object
        rows.push_back(line);
    }
    return rows;
}

std::string failureOf(const std::string& body)
{
    const auto at = body.find("\"failure\":");
    if (at == std::string::npos)
        return "(no failure member)";
    const auto end = body.find(",\"columns\"", at);
    return body.substr(at + 10, end - at - 10);
}

std::string jobdbBoardAt(const JobFolder& folder, const std::string& when)
{
    std::ostringstream out, err;
    EXPECT_EQ(jobdb::runBoard({"--at", when}, out, err, folder.settings()), 0) << err.str();
    // The band texts go to the web view's reads thread from here on.
    board::BandColours.release();
    return out.str();
}

TEST(WebRows, AreTheRowsJobdbBoardPrintsAtTheSameMoment)
{
    JobFolder folder;
    folder.writeDemo(testsupport::kTestDay);
    const std::string printed = jobdbBoardAt(folder, "2024-01-15 10:00:00.000");
    SettableClock clock(at(10));
    WebRig rig(folder, clock);
    ASSERT_TRUE(rig.waitForFirstRead());

    const webtest::Answer answer = request(rig.port(), "GET", "/rows.json");
    ASSERT_EQ(answer.status, 200) << answer.body;
    EXPECT_EQ(answer.header("content-type"), "application/json; charset=utf-8");
    EXPECT_EQ(answer.body.rfind("{\"readAt\":\"2024-01-15T10:00:00.000\",\"failure\":null,"
                                "\"columns\":[\"Task\",\"Name\",\"Due Date\",\"Location\",\"G. No\",\"Section\",\"Tc\",\"Incy\"],"
                                "\"rows\":[", 0), 0u) << answer.body.substr(0, 300);
    std::vector<std::string> expected;
    for (const std::string& line : split(printed, '\n'))
        expected.push_back(rowFromJobdb(line));
    ASSERT_GT(expected.size(), 10u);
    EXPECT_EQ(rowsOf(answer.body), expected);
    // Every band and both kinds of row are among them: the test compares something.
    for (const char* fact : {"\"band\":0", "\"band\":5", "\"overdue\":true", "\"overdue\":false", "\"dueDate\":null",
                             "\"tcReceived\":true", "\"incy\":true"})
        EXPECT_NE(answer.body.find(fact), std::string::npos) << fact;

    // HEAD gives the headers alone.
    const webtest::Answer head = request(rig.port(), "HEAD", "/rows.json");
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head.body, "");
}

TEST(WebRows, AFailedReadKeepsTheLastRowsAndSaysWhyInTheBoardsWords)
{
    JobFolder folder;
    folder.writeDemo(testsupport::kTestDay);
    SettableClock clock(at(10));
    WebRig rig(folder, clock, webtest::readingEvery(std::chrono::milliseconds(50)));
    ASSERT_TRUE(rig.waitForFirstRead());
    const std::string before = request(rig.port(), "GET", "/rows.json").body;
    ASSERT_EQ(failureOf(before), "null");

    // What the board's box says when Options.DB goes: a module of the
    // test's own, its options table read again once the files are gone.
    jobdata::TJobsDM own(folder.settings());
    clock.value = at(10, 0, 30); // later reads would say so in readAt
    folder.removeTable("Options");
    std::string boxSays;
    try {
        own.OptionsTable.refresh();
    } catch (const engine::EngineError& e) {
        boxSays = board::runtimeMessage(e.what()) + (e.detail().empty() ? "" : "\n" + e.detail());
    }
    ASSERT_FALSE(boxSays.empty()) << "a refresh of a table whose files are gone fails";
    ASSERT_TRUE(waitFor([&] { return rig.store().latest()->failure.has_value(); }));
    const webtest::Answer failed = request(rig.port(), "GET", "/rows.json");
    ASSERT_EQ(failed.status, 200);
    EXPECT_EQ(failureOf(failed.body), web::jsonString(boxSays));
    EXPECT_EQ(rowsOf(failed.body), rowsOf(before));
    EXPECT_NE(failed.body.find("\"readAt\":\"2024-01-15T10:00:00.000\""), std::string::npos);

    folder.writeDemoOptions();
    ASSERT_TRUE(waitFor([&] { return !rig.store().latest()->failure.has_value(); }));
    const std::string after = request(rig.port(), "GET", "/rows.json").body;
    EXPECT_EQ(failureOf(after), "null");
    EXPECT_NE(after.find("\"readAt\":\"2024-01-15T10:00:30.000\""), std::string::npos);
}

TEST(WebRows, AReadThatDoesNotAnswerHoldsNoRequestAndIsSaidAfterTheReadTimeout)
{
    testsupport::WatchedOpener watched;
    JobFolder folder("ReadTimeout=1\n");
    folder.opener = &watched;
    folder.writeDemo(testsupport::kTestDay);
    SettableClock clock(at(10));
    WebRig rig(folder, clock, webtest::readingEvery(std::chrono::milliseconds(50)));
    ASSERT_TRUE(rig.waitForFirstRead());
    const std::string before = request(rig.port(), "GET", "/rows.json").body;

    watched.shut();
    ASSERT_TRUE(watched.waitForAHeldCall());
    // Answered from the last rows while the read waits.
    const webtest::Answer held = request(rig.port(), "GET", "/rows.json");
    ASSERT_EQ(held.status, 200);
    EXPECT_EQ(rowsOf(held.body), rowsOf(before));
    // Once the call has waited the alias's ReadTimeout, the failure says so.
    // As JSON writes it (a Windows folder's backslashes doubled), without its closing quote.
    std::string says = web::jsonString("The data folder " + folder.dataFolder()
                                       + " does not answer: nothing has come back for more than 1 s");
    says.pop_back();
    std::string body;
    EXPECT_TRUE(waitFor([&] {
        body = request(rig.port(), "GET", "/rows.json").body;
        return failureOf(body).rfind(says, 0) == 0;
    })) << failureOf(body);
    EXPECT_EQ(rowsOf(body), rowsOf(before));
    EXPECT_EQ(request(rig.port(), "GET", "/health").status, 200) << "the last good read is not a minute old";

    watched.open();
    EXPECT_TRUE(waitFor([&] { return failureOf(request(rig.port(), "GET", "/rows.json").body) == "null"; }));
}

TEST(WebHealth, FollowsTheAgeOfTheLastGoodRead)
{
    JobFolder folder;
    folder.writeDemo(testsupport::kTestDay);
    SettableClock clock(at(10));
    // One read at the start, none after it in this test's time.
    WebRig rig(folder, clock, webtest::readingEvery(std::chrono::hours(1)));
    ASSERT_TRUE(rig.waitForFirstRead());
    struct Case {
        engine::DateTime now;
        int status;
    };
    for (const Case& c : {Case{at(10), 200}, Case{at(10, 1, 0), 200}, Case{at(10, 1, 1), 503}, Case{at(11), 503}}) {
        clock.value = c.now;
        const webtest::Answer answer = request(rig.port(), "GET", "/health");
        EXPECT_EQ(answer.status, c.status) << c.now.text() << "\n" << answer.body;
        EXPECT_NE(answer.body.find("\"readAt\":\"2024-01-15T10:00:00.000\""), std::string::npos) << answer.body;
    }
}

TEST(WebHealth, IsUnavailableBeforeAnyGoodReadAndRowsSayWhy)
{
    JobFolder folder; // an alias to an empty folder: no OrderHead.DB
    // What the start-up box would say, as jobdb check prints it.
    std::ostringstream out, err;
    ASSERT_EQ(jobdb::runCheck({}, out, err, folder.settings()), 1);
    std::string boxSays = err.str();
    while (!boxSays.empty() && boxSays.back() == '\n')
        boxSays.pop_back();
    SettableClock clock(at(10));
    WebRig rig(folder, clock, webtest::readingEvery(std::chrono::hours(1)));
    ASSERT_TRUE(rig.waitForFirstRead());
    EXPECT_EQ(request(rig.port(), "GET", "/health").status, 503);
    const webtest::Answer rows = request(rig.port(), "GET", "/rows.json");
    ASSERT_EQ(rows.status, 200);
    EXPECT_EQ(rows.body.rfind("{\"readAt\":null,\"failure\":\"", 0), 0u) << rows.body;
    EXPECT_EQ(failureOf(rows.body), web::jsonString(boxSays));
    EXPECT_NE(boxSays.find("OrderHead"), std::string::npos) << boxSays;
    EXPECT_EQ(rowsOf(rows.body).size(), 0u);
}

} // namespace
