// The journal of a read that does not answer: one line when it begins to
// wait past the ReadTimeout, however long it waits, and one when it answers.
#include "UnansweredWatch.h"

#include "Journal.h"
#include "SettableClock.h"
#include "WebRig.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

namespace {

// What the reader would say, set by the test; it counts the watch's looks.
class SaidUnanswered {
public:
    // Takes the answer and counts the look under one lock, so a look counted after set() has
    // returned got the new message. The test's waits on the count rely on that.
    std::optional<std::string> operator()()
    {
        const std::lock_guard lock(m_mutex);
        ++m_looks;
        return m_message;
    }
    void set(std::optional<std::string> message)
    {
        const std::lock_guard lock(m_mutex);
        m_message = std::move(message);
    }
    int looks()
    {
        const std::lock_guard lock(m_mutex);
        return m_looks;
    }

private:
    std::mutex m_mutex;
    std::optional<std::string> m_message;
    int m_looks = 0;
};

class Lines {
public:
    void add(const std::string& line)
    {
        const std::lock_guard lock(m_mutex);
        m_lines.push_back(line);
    }
    // Returns a copy made under the lock, so the test can go through the lines while another
    // thread adds more.
    std::vector<std::string> all()
    {
        const std::lock_guard lock(m_mutex);
        return m_lines;
    }

private:
    std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

TEST(WebUnansweredWatch, JournalsAReadThatDoesNotAnswerOnceAndItsEnd)
{
    testsupport::SettableClock clock;
    Lines lines;
    const board::Journal journal(clock, [&lines](const std::string& line) { lines.add(line); });
    SaidUnanswered said;
    // The lambda refers to said and the journal's sink to lines, so both must outlive the watch.
    // Locals are destroyed in reverse order, and the watch is declared after them.
    const web::UnansweredWatch watch([&said] { return said(); }, journal, std::chrono::milliseconds(5));
    const std::string message = "The data folder /srv/jobs does not answer: nothing has come back for more than 10 s";

    // Three looks without a message come first, so an empty journal means silence and not a watch
    // that has yet to look.
    ASSERT_TRUE(webtest::waitFor([&] { return said.looks() >= 3; }));
    EXPECT_TRUE(lines.all().empty()) << "nothing to say while the reads answer";
    said.set(message);
    ASSERT_TRUE(webtest::waitFor([&] { return !lines.all().empty(); }));
    // Counted after the first line is there: from 7 looks, say, the wait runs to at least 12, all
    // with the same message, so a line per look would show up.
    const int looks = said.looks();
    ASSERT_TRUE(webtest::waitFor([&] { return said.looks() >= looks + 5; }));
    said.set(std::nullopt);
    ASSERT_TRUE(webtest::waitFor([&] { return lines.all().size() >= 2; }));
    const int later = said.looks();
    ASSERT_TRUE(webtest::waitFor([&] { return said.looks() >= later + 5; }));

    const std::vector<std::string> written = lines.all();
    // A repeat of either line would make this 3 or more. The assertion also ends the test before
    // the indexing below when lines are lacking.
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0], "2024-01-15 10:00:00.000 jobboard: " + message);
    EXPECT_EQ(written[1], "2024-01-15 10:00:00.000 jobboard: the data folder answers again");
}

} // namespace
