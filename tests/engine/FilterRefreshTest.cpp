/*
 * Runs an engine table against job files that the tests build and replace while the table is open.
 * A list of jobs is turned into a table image, put into a folder and opened through OpenJobs; the
 * tests then read back the visible order numbers, the current record and the scroll window. The
 * JobFilter tests cover when a filter takes effect and where the cursor lands. The Refresh tests
 * edit the job list, write it out and call refresh(), in that order, because an edit to the list
 * alone does not reach the table. Jobs are expected by due date, then by order number.
 */
#include "DataSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace datatest {
namespace {

using paradox::writer::buildTable;
using Names = std::vector<std::string>;

// With blanks counted as false, a blank Active hides a job while a blank Invoiced lets it through.
constexpr const char* kBoardFilter = "(Active) AND NOT(Invoiced)";

// ---- the board's filter ----------------------------------------------------

TEST(JobFilter, ActiveAndNotInvoicedWithBlanks)
{
    // Every pairing of true, false and blank; a blank logical counts as false.
    struct Combination {
        // An empty optional stands for a blank logical field in the file.
        std::optional<bool> active, invoiced;
        bool shown;
    };
    // All nine pairings of the three states. Only the first two are shown, so the filtered table
    // is expected to hold TM01 and TM02.
    const Combination combinations[] = {
        {true, false, true},   {true, std::nullopt, true},   {true, true, false},
        {false, false, false}, {false, std::nullopt, false}, {false, true, false},
        {std::nullopt, false, false}, {std::nullopt, std::nullopt, false}, {std::nullopt, true, false},
    };
    std::vector<Job> jobs;
    Names all, shown;
    int n = 0;
    for (const auto& c : combinations) {
        ++n;
        const std::string no = "TM0" + std::to_string(n);
        // The counter doubles as the due day, so the jobs sort in the order they are listed and
        // both expected lists can be compared without sorting.
        jobs.push_back({no, "Job " + no, n, c.active, c.invoiced});
        all.push_back(no);
        if (c.shown)
            shown.push_back(no);
    }
    JobFolder folder;
    folder.put("OrderHead", buildTable(smallJobSpec(), smallJobRows(jobs)));
    OpenJobs open(folder);
    open.open();
    engine::Table& table = open.table;

    EXPECT_EQ(column(table, "OrderNo"), all);
    // Setting the text and switching the filter on are separate steps, and the column is read
    // after each to show which one changes the rows.
    table.setFilter(kBoardFilter);
    EXPECT_EQ(column(table, "OrderNo"), all) << "a filter does nothing until the table is filtered";
    table.setFiltered(true);
    EXPECT_EQ(column(table, "OrderNo"), shown);
    // The count follows the filter: two passing jobs, not the nine in the file.
    EXPECT_EQ(table.recordCount(), 2);
    table.setFiltered(false);
    EXPECT_EQ(column(table, "OrderNo"), all);
}

// Filtering reads every record from the file again. When the order program
// changed the table since it was read, the table takes the new state first
// rather than filtering records of one state with keys of another.
TEST(JobFilter, FilteringAfterTheFileChangedTakesTheNewState)
{
    std::vector<Job> jobs;
    for (int i = 1; i <= 6; ++i)
        jobs.push_back({"TM0" + std::to_string(i), "Job " + std::to_string(i), i, true, false});
    JobFolder folder;
    folder.put("OrderHead", buildTable(smallJobSpec(), smallJobRows(jobs)));
    OpenJobs open(folder);
    open.open();
    engine::Table& table = open.table;
    table.setFilter(kBoardFilter);

    // TM03 becomes invoiced in the file while the table is open. No refresh is called, so
    // switching the filter on has to notice the change by itself.
    jobs[2].invoiced = true;
    folder.put("OrderHead", buildTable(smallJobSpec(), smallJobRows(jobs)));
    table.setFiltered(true);
    EXPECT_EQ(column(table, "OrderNo"), (Names{"TM01", "TM02", "TM04", "TM05", "TM06"}));
}

// The first job in order is inactive, so the first passing job, TM02, is not the first record of
// the file. That tells a return to the first visible row apart from a return to the start of the
// file.
TEST(JobFilter, SettingTheFilterAgainGoesBackToTheFirstPassingJob)
{
    std::vector<Job> jobs;
    for (int i = 1; i <= 6; ++i)
        jobs.push_back({"TM0" + std::to_string(i), "Job", i, i != 1, false}); // the earliest is inactive
    JobFolder folder;
    folder.put("OrderHead", buildTable(smallJobSpec(), smallJobRows(jobs)));
    OpenJobs open(folder);
    open.open();
    engine::Table& table = open.table;
    table.setFilter(kBoardFilter);
    table.setFiltered(true);
    ASSERT_EQ(current(table, "OrderNo"), "TM02");

    // The entries run in order on one table, so the last one really changes the text back from
    // "Active". No job is invoiced, so both texts let the same five jobs through and the expected
    // position is the same each time.
    const std::pair<const char*, std::function<void()>> settings[] = {
        {"the same filter text", [&] { table.setFilter(kBoardFilter); }},
        {"filtered on again", [&] { table.setFiltered(true); }},
        {"another filter text", [&] { table.setFilter("Active"); }},
        {"the board's filter back", [&] { table.setFilter(kBoardFilter); }},
    };
    for (const auto& [what, set] : settings) {
        SCOPED_TRACE(what);
        // Record numbers start at 0 and count visible rows only: TM02, TM03, TM04, then TM05 at 3.
        // The cursor is moved away before each setting so that a jump back can be seen.
        table.moveTo(3);
        ASSERT_EQ(current(table, "OrderNo"), "TM05");
        set();
        EXPECT_EQ(table.recNo(), 0);
        EXPECT_EQ(current(table, "OrderNo"), "TM02");
        EXPECT_TRUE(table.bof());
    }

    // Unfiltered, a new filter text only waits; the current job stays.
    table.setFiltered(false);
    // With the filter off TM01 counts again, so TM05 is now at 4 instead of 3.
    table.moveTo(4);
    table.setFilter("NOT(Active)");
    EXPECT_EQ(current(table, "OrderNo"), "TM05");
    table.setFiltered(true);
    EXPECT_EQ(column(table, "OrderNo"), (Names{"TM01"}));
}

// The filter is never switched on here, so the errors must come from setFilter() itself, and with
// no component name in front.
TEST(JobFilter, AFaultyFilterIsReportedWithoutTheTableName)
{
    JobFolder folder;
    folder.put("OrderHead", buildTable(smallJobSpec(), smallJobRows({{"TM01", "A", 1}})));
    OpenJobs open(folder);
    open.open();
    EXPECT_EQ(engineError([&] { open.table.setFilter("(Active) AND"); }),
              "Expression expected but end of expression found");
    EXPECT_EQ(engineError([&] { open.table.setFilter("(Activ) AND NOT(Invoiced)"); }), "Field 'Activ' not found");
    EXPECT_EQ(engineError([&] { open.table.setFilter("DueDate"); }), "Incorrectly formed filter expression");
}

// ---- refresh while the other program rewrites the table --------------------

// Seven jobs due on days 1..6 (TM07 inactive, due with TM03), spread two to
// a block so an edit changes only some blocks.
std::vector<Job> baseJobs()
{
    // The fourth value is the active flag, given only for TM07. It starts hidden and shares its
    // date with TM03, so a case can bring it back right beside that job.
    return {{"TM01", "Ellison", 1}, {"TM02", "Whitfield", 2}, {"TM03", "Pennington", 3},
            {"TM04", "Marsh", 4},   {"TM05", "Thornley", 5},  {"TM06", "O'Connell", 6},
            {"TM07", "Beaumont", 3, false}};
}

// With two records to a block, the seven jobs need at least four blocks.
TableSpec spreadSpec()
{
    TableSpec spec = smallJobSpec();
    spec.recordsPerBlock = 2;
    return spec;
}

// The reference points into the vector, so it is good only until a job is added or removed.
Job& job(std::vector<Job>& jobs, const std::string& no)
{
    const auto it = std::find_if(jobs.begin(), jobs.end(), [&](const Job& j) { return j.orderNo == no; });
    // Throwing on an unknown number keeps a mistyped test edit from silently changing nothing.
    if (it == jobs.end())
        throw std::logic_error("no job " + no);
    return *it;
}

// The job must be in the list, because the iterator found is handed straight to erase(), which
// does not accept end().
void drop(std::vector<Job>& jobs, const std::string& no)
{
    jobs.erase(std::find_if(jobs.begin(), jobs.end(), [&](const Job& j) { return j.orderNo == no; }));
}

// The board's job table, filtered, on a folder whose files the test rewrites.
class Refresh : public ::testing::Test {
protected:
    // The file has to be written before the table is opened on it. Tests call this again for every
    // case: the job list and the open table are replaced each time, so no cursor or window carries
    // over, but the folder object stays the same.
    void start(const std::vector<Job>& jobs, int windowSize = 1)
    {
        m_jobs = jobs;
        write();
        m_open = std::make_unique<OpenJobs>(m_folder);
        m_open->open();
        table().setFilter(kBoardFilter);
        table().setFiltered(true);
        table().setWindowSize(windowSize);
    }
    // Rebuilds the entire file from the job list. The open table is not told; it finds out when it
    // next reads.
    void write() { m_folder.put("OrderHead", buildTable(spreadSpec(), smallJobRows(m_jobs))); }
    engine::Table& table() { return m_open->table; }
    void moveToJob(const std::string& no)
    {
        const Names names = column(table(), "OrderNo");
        const auto it = std::find(names.begin(), names.end(), no);
        // A failed ASSERT leaves only this helper, not the calling test.
        ASSERT_NE(it, names.end()) << no;
        // The place in the list of visible names is also the record number, as both count from 0.
        table().moveTo(static_cast<int>(it - names.begin()));
    }
    // Reads the visible rows one by one without moving the cursor. The final readRowAt(-1) returns
    // reading to the current record, which callers rely on when they ask for the current job
    // straight afterwards.
    Names window()
    {
        Names names;
        for (int k = 0; k < table().windowCount(); ++k) {
            table().readRowAt(table().windowTop() + k);
            names.push_back(current(table(), "OrderNo"));
        }
        table().readRowAt(-1);
        return names;
    }

    // Declared before m_open, so the open table built on this folder is destroyed first.
    JobFolder m_folder{kReadWholeEveryRefresh};
    // What the file should contain after the next write(). Tests edit this list, not the file.
    std::vector<Job> m_jobs;
    // Held by pointer so that start() can replace it with a newly opened table for each case.
    std::unique_ptr<OpenJobs> m_open;
};

// One refresh: the job the cursor is on beforehand, the edit made to the file, and the visible
// jobs and current job expected afterwards.
struct Movement {
    const char* what;
    const char* currentBefore;
    std::function<void(std::vector<Job>&)> edit;
    Names after;
    const char* currentAfter; // "" when no job is left
};

TEST_F(Refresh, TheCurrentJobIsKeptOrTheNextInOrderOrElseThePrevious)
{
    const Names all = {"TM01", "TM02", "TM03", "TM04", "TM05", "TM06"};
    // If the current job is still visible, the cursor follows it to its new place. If not, it goes
    // to the first job that sorts after the old date and number, or to the last job when none
    // does. So when TM03 of day 3 is invoiced and TM07 of day 3 returns, TM07 becomes current and
    // not TM04. A cleared due date sorts before every date that is set.
    const Movement cases[] = {
        {"nothing changed", "TM03", [](auto&) {}, all, "TM03"},
        {"the current job invoiced", "TM03", [](auto& j) { job(j, "TM03").invoiced = true; },
         {"TM01", "TM02", "TM04", "TM05", "TM06"}, "TM04"},
        {"the current job deactivated", "TM03", [](auto& j) { job(j, "TM03").active = false; },
         {"TM01", "TM02", "TM04", "TM05", "TM06"}, "TM04"},
        {"the current job deleted", "TM03", [](auto& j) { drop(j, "TM03"); },
         {"TM01", "TM02", "TM04", "TM05", "TM06"}, "TM04"},
        {"the current job re-dated later", "TM03", [](auto& j) { job(j, "TM03").due = 10; },
         {"TM01", "TM02", "TM04", "TM05", "TM06", "TM03"}, "TM03"},
        {"the current job re-dated earlier", "TM03", [](auto& j) { job(j, "TM03").due = -1; },
         {"TM03", "TM01", "TM02", "TM04", "TM05", "TM06"}, "TM03"},
        {"the current job's due date cleared", "TM03", [](auto& j) { job(j, "TM03").due.reset(); },
         {"TM03", "TM01", "TM02", "TM04", "TM05", "TM06"}, "TM03"},
        {"the current job renamed", "TM03", [](auto& j) { job(j, "TM03").name = "Pennington-Smith"; }, all, "TM03"},
        {"another job invoiced", "TM03", [](auto& j) { job(j, "TM02").invoiced = true; },
         {"TM01", "TM03", "TM04", "TM05", "TM06"}, "TM03"},
        {"another job moved in front", "TM03", [](auto& j) { job(j, "TM05").due = 0; },
         {"TM05", "TM01", "TM02", "TM03", "TM04", "TM06"}, "TM03"},
        {"a job sharing its date comes back", "TM03", [](auto& j) { job(j, "TM07").active = true; },
         {"TM01", "TM02", "TM03", "TM07", "TM04", "TM05", "TM06"}, "TM03"},
        {"a new job", "TM03", [](auto& j) { j.push_back({"TM00", "Castle", 3}); },
         {"TM01", "TM02", "TM00", "TM03", "TM04", "TM05", "TM06"}, "TM03"},
        {"the current job deleted and another added", "TM03",
         [](auto& j) {
             drop(j, "TM03");
             // One job leaves and one arrives, so the number of jobs is the same before and after,
             // and an unchanged count cannot be taken for an unchanged table.
             j.push_back({"TM08", "Castle", 8});
         },
         {"TM01", "TM02", "TM04", "TM05", "TM06", "TM08"}, "TM04"},
        {"every record shifted by a deletion and an addition", "TM04",
         [](auto& j) {
             drop(j, "TM01");
             // TM04 slides from record 3 to record 2, so a cursor kept by number would end up on
             // TM05.
             j.push_back({"TM08", "Castle", 8});
         },
         {"TM02", "TM03", "TM04", "TM05", "TM06", "TM08"}, "TM04"},
        {"the current job deleted, the next two invoiced", "TM03",
         [](auto& j) {
             drop(j, "TM03");
             job(j, "TM04").invoiced = true;
             // With TM04 and TM05 hidden as well, the search has to go on past both to reach TM06.
             job(j, "TM05").invoiced = true;
         },
         {"TM01", "TM02", "TM06"}, "TM06"},
        {"the current job invoiced and a job sharing its date returns", "TM03",
         [](auto& j) {
             job(j, "TM03").invoiced = true;
             job(j, "TM07").active = true;
         },
         {"TM01", "TM02", "TM07", "TM04", "TM05", "TM06"}, "TM07"},
        {"the last job goes", "TM06", [](auto& j) { job(j, "TM06").invoiced = true; },
         {"TM01", "TM02", "TM03", "TM04", "TM05"}, "TM05"},
        {"the current job and all after it go", "TM03",
         [](auto& j) {
             for (const char* no : {"TM03", "TM04", "TM05", "TM06"})
                 job(j, no).active = false;
         },
         {"TM01", "TM02"}, "TM02"},
        {"every job invoiced", "TM03",
         [](auto& j) {
             for (auto& x : j)
                 x.invoiced = true;
         },
         {}, ""},
        {"every job deleted", "TM01", [](auto& j) { j.clear(); }, {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        start(baseJobs());
        moveToJob(c.currentBefore);
        c.edit(m_jobs);
        write();
        // An exception is turned into an ordinary failure so that the remaining cases still run.
        try {
            table().refresh();
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
            continue;
        }
        EXPECT_EQ(current(table(), "OrderNo"), c.currentAfter);
        EXPECT_EQ(column(table(), "OrderNo"), c.after);
        EXPECT_EQ(table().isEmpty(), c.after.empty());
        if (c.after.empty()) {
            // An empty table has no current record, shown as -1.
            EXPECT_EQ(table().recNo(), -1);
        }
    }
}

TEST_F(Refresh, ARewriteThatRepacksTheBlocksIsReadWhole)
{
    // The same number of jobs laid into blocks another way: every record may
    // have moved, so no block-by-block shortcut applies.
    const std::pair<const char*, std::function<void(TableSpec&)>> layouts[] = {
        {"three to a block", [](TableSpec& s) { s.recordsPerBlock = 3; }},
        {"blocks out of file order", [](TableSpec& s) { s.scatterBlocks = true; }},
    };
    for (const auto& [what, relayout] : layouts) {
        SCOPED_TRACE(what);
        start(baseJobs());
        moveToJob("TM03");
        // TM03 moves behind all the others and TM05 disappears, so the check covers a changed
        // order and a changed selection along with the new layout.
        job(m_jobs, "TM03").due = 9;
        job(m_jobs, "TM05").invoiced = true;
        TableSpec spec = spreadSpec();
        relayout(spec);
        m_folder.put("OrderHead", buildTable(spec, smallJobRows(m_jobs)));
        table().refresh();
        EXPECT_EQ(column(table(), "OrderNo"), (Names{"TM01", "TM02", "TM04", "TM06", "TM03"}));
        EXPECT_EQ(current(table(), "OrderNo"), "TM03");
        // Due day 9 reads back as 24 January 2024, which puts day 0 at 15 January. Reading the
        // date shows that the record's contents are new, not just its place.
        EXPECT_EQ(current(table(), "DueDate"), "2024-01-24");
    }
}

// Once the table has been empty there is no job to hold on to, so the cursor takes the first in
// order. TM05 is released before TM02 here, yet TM02 has the earlier date and becomes current.
TEST_F(Refresh, AfterEmptyTheFirstJobThatReturnsIsCurrent)
{
    start(baseJobs());
    for (auto& j : m_jobs)
        j.invoiced = true;
    write();
    table().refresh();
    ASSERT_TRUE(table().isEmpty());
    job(m_jobs, "TM05").invoiced = false;
    job(m_jobs, "TM02").invoiced = false;
    write();
    table().refresh();
    EXPECT_EQ(column(table(), "OrderNo"), (Names{"TM02", "TM05"}));
    EXPECT_EQ(current(table(), "OrderNo"), "TM02");
}

struct WindowCase {
    const char* what;
    std::function<void(std::vector<Job>&)> edit;
    Names window;      // the rows shown after the refresh
    const char* current;
};

// The current row should stay on the same line of the window, here the third. That needs two jobs
// in front of it; with fewer, the window starts at the first job and the row moves up. When only
// TM05 is left before TM06, the window is TM05, TM06, TM07 and TM06 stands second.
TEST_F(Refresh, TheWindowKeepsTheCurrentRowsPlaceWhenItCan)
{
    std::vector<Job> ten;
    for (int i = 1; i <= 9; ++i)
        ten.push_back({"TM0" + std::to_string(i), "Job", i});
    // Added outside the loop because the "TM0" prefix fits single digits only. TM10 keeps all the
    // numbers at the same width.
    ten.push_back({"TM10", "Job", 10});
    const WindowCase cases[] = {
        {"nothing changed", [](auto&) {}, {"TM04", "TM05", "TM06"}, "TM06"},
        {"a job above the window goes", [](auto& j) { drop(j, "TM01"); }, {"TM04", "TM05", "TM06"}, "TM06"},
        {"a job inside the window above it goes", [](auto& j) { drop(j, "TM05"); }, {"TM03", "TM04", "TM06"}, "TM06"},
        {"a job below the window goes", [](auto& j) { drop(j, "TM09"); }, {"TM04", "TM05", "TM06"}, "TM06"},
        {"the current job goes", [](auto& j) { job(j, "TM06").invoiced = true; }, {"TM04", "TM05", "TM07"}, "TM07"},
        {"the current job moves to the top", [](auto& j) { job(j, "TM06").due = -5; },
         {"TM06", "TM01", "TM02"}, "TM06"},
        {"only one job before it is left", [](auto& j) {
             // TM01 to TM04 go, which leaves fewer jobs in front than the current row's place
             // requires.
             for (const char* no : {"TM01", "TM02", "TM03", "TM04"})
                 job(j, no).active = false;
         },
         {"TM05", "TM06", "TM07"}, "TM06"},
        {"everything after it goes", [](auto& j) {
             // The jobs below TM06 go. The window ended at TM06 already, so none of its rows
             // change.
             for (const char* no : {"TM07", "TM08", "TM09", "TM10"})
                 job(j, no).invoiced = true;
         },
         {"TM04", "TM05", "TM06"}, "TM06"},
        {"it is the last job left", [](auto& j) {
             // Every other job goes, so the window shrinks to a single row although its size is
             // still 3.
             j.erase(std::remove_if(j.begin(), j.end(), [](const Job& x) { return x.orderNo != "TM06"; }), j.end());
         },
         {"TM06"}, "TM06"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        start(ten, 3);
        table().first();
        // The window scrolls only as far as needed: moving from record 0 to record 5 with three
        // rows leaves the top at 3 and the cursor on the bottom row, place 2.
        table().moveBy(5); // TM06, the third row of the window TM04..TM06
        ASSERT_EQ(window(), (Names{"TM04", "TM05", "TM06"}));
        ASSERT_EQ(table().placeInWindow(), 2);
        c.edit(m_jobs);
        write();
        table().refresh();
        EXPECT_EQ(window(), c.window);
        EXPECT_EQ(current(table(), "OrderNo"), c.current);
    }
}

// A refresh that finds the same data must leave the cursor, the window and both end flags alone,
// but it must still go to the store to find that out. The read counter proves that last part.
TEST_F(Refresh, NothingChangedKeepsEverything)
{
    start(baseJobs(), 3);
    const Names before = column(table(), "OrderNo");
    table().first();
    table().moveBy(4); // TM05, the last row of the window TM03..TM05
    // Taken before the refresh, with record 4 current, 2 at the top of the window and place 2
    // within it.
    const int recNo = table().recNo(), top = table().windowTop(), place = table().placeInWindow();
    ASSERT_EQ(window(), (Names{"TM03", "TM04", "TM05"}));
    const int reads = m_folder.opener.reads;
    table().refresh();
    // The second refresh shows that the position does not drift when the call is repeated.
    table().refresh();
    EXPECT_EQ(table().recNo(), recNo);
    EXPECT_EQ(table().windowTop(), top);
    EXPECT_EQ(table().placeInWindow(), place);
    EXPECT_FALSE(table().bof());
    // TM05 is on the last row of the window but is not the last job, as TM06 follows it.
    EXPECT_FALSE(table().eof());
    EXPECT_GT(m_folder.opener.reads, reads) << "a refresh must read the store";
    EXPECT_EQ(window(), (Names{"TM03", "TM04", "TM05"}));
    EXPECT_EQ(column(table(), "OrderNo"), before);
}

TEST_F(Refresh, WhenTheEndComesFirstRowsBeforeTheCurrentFillTheWindow)
{
    std::vector<Job> ten;
    for (int i = 1; i <= 9; ++i)
        ten.push_back({"TM0" + std::to_string(i), "Job", i});
    start(ten, 3);
    table().first();
    table().moveBy(7);
    // Moving down to record 7 puts the window at TM06 to TM08. Going back two stays inside it, so
    // the window does not scroll and the cursor ends on its top row.
    table().moveBy(-2); // TM06 at the top of the window TM06..TM08
    ASSERT_EQ(window(), (Names{"TM06", "TM07", "TM08"}));
    for (const char* no : {"TM07", "TM08", "TM09"})
        job(m_jobs, no).invoiced = true;
    write();
    table().refresh();
    // TM06 is now the last of six jobs. Keeping it on the top row would leave two rows empty, so
    // the window moves back until it is full and the current row goes from place 0 to place 2.
    EXPECT_EQ(window(), (Names{"TM04", "TM05", "TM06"}));
    EXPECT_EQ(current(table(), "OrderNo"), "TM06");
    EXPECT_EQ(table().placeInWindow(), 2);
}

// A way of spoiling the stored file after it has been written. The damage touches the folder only,
// so the job list can be used to write a good file again.
struct StoreFault {
    const char* what;
    std::function<void(JobFolder&)> damage;
};

// A failed refresh must report the file by name and leave the table open, with its rows, cursor
// and window as they were. Once the file can be read again, the next refresh must pick up whatever
// changed in the meantime.
TEST_F(Refresh, AStoreFailureKeepsTheLastRowsUntilTheFileIsBack)
{
    const StoreFault faults[] = {
        {"the table file removed",
         [](JobFolder& f) { f.opener.files.erase(f.pathOf("OrderHead.DB")); }},
        {"the table file unreadable",
         [](JobFolder& f) { f.opener.unreadable.push_back(f.pathOf("OrderHead.DB")); }},
        {"the header overwritten",
         [](JobFolder& f) {
             auto& db = f.opener.files.at(f.pathOf("OrderHead.DB"));
             // Only the first 64 bytes are overwritten; the file keeps its length and the rest of
             // its contents.
             std::fill(db.begin(), db.begin() + 64, std::uint8_t{0xEE});
         }},
        {"the file cut short",
         [](JobFolder& f) {
             auto& db = f.opener.files.at(f.pathOf("OrderHead.DB"));
             // Keeps the first third of the file, so the start is intact and the rest is gone.
             db.resize(db.size() / 3);
         }},
    };
    for (const auto& fault : faults) {
        SCOPED_TRACE(fault.what);
        start(baseJobs(), 3);
        moveToJob("TM04");
        const Names before = column(table(), "OrderNo");
        // Sought again after the column has been read, so that the window top noted next is the
        // one that goes with TM04.
        moveToJob("TM04");
        const int top = table().windowTop();

        // The other program has marked TM04 invoiced, but the file is not readable.
        job(m_jobs, "TM04").invoiced = true;
        write();
        // The damage comes after the write, because writing puts a good file back in place.
        fault.damage(m_folder);
        const std::string message = engineError([&] { table().refresh(); });
        EXPECT_NE(message.find("OrderHead.DB"), std::string::npos) << message;
        EXPECT_TRUE(table().active());
        EXPECT_EQ(current(table(), "OrderNo"), "TM04");
        EXPECT_EQ(table().windowTop(), top);
        EXPECT_EQ(current(table(), "Name"), "Marsh");
        // TM04 is still listed, so nothing of the unread change has leaked into the rows.
        EXPECT_EQ(column(table(), "OrderNo"), before);

        // The unreadable mark is kept apart from the file contents, so it has to be cleared
        // separately; the write then makes good the removed, overwritten or shortened file.
        m_folder.opener.unreadable.clear();
        write();
        table().refresh();
        // The change held back by the fault arrives now: TM04 is invoiced, so the next job in
        // order becomes current.
        EXPECT_EQ(current(table(), "OrderNo"), "TM05");
        EXPECT_EQ(column(table(), "OrderNo"), (Names{"TM01", "TM02", "TM03", "TM05", "TM06"}));
    }
}

// Unlike the filter errors above, this message carries the name of the table component in front.
TEST_F(Refresh, AClosedTableCannotBeRefreshed)
{
    start(baseJobs());
    table().close();
    EXPECT_EQ(engineError([&] { table().refresh(); }), "JobsTable: Cannot perform this operation on a closed dataset");
}

} // namespace
// Goes through the steps of start() by hand, because start() writes the file with the keyed layout
// of spreadSpec().
TEST_F(Refresh, InATableWithoutAKeyAJobEditedInPlaceStaysCurrent)
{
    // Without a key a job is known by its bytes; an edit that moves no
    // record must not throw the cursor to another job.
    TableSpec unkeyed = spreadSpec();
    unkeyed.keyFields = 0;
    m_jobs = baseJobs();
    m_folder.put("OrderHead", buildTable(unkeyed, smallJobRows(m_jobs)));
    m_open = std::make_unique<OpenJobs>(m_folder);
    m_open->open();
    table().setFilter(kBoardFilter);
    table().setFiltered(true);
    moveToJob("TM04");
    // Changes the bytes of the current record but not its position, so comparing contents finds no
    // match and the place in the file has to decide.
    job(m_jobs, "TM04").name = "Marsh-Hebblethwaite";
    // Written with the same unkeyed spec; write() would put a table with a key in its place.
    m_folder.put("OrderHead", buildTable(unkeyed, smallJobRows(m_jobs)));
    table().refresh();
    EXPECT_EQ(current(table(), "OrderNo"), "TM04");
    EXPECT_EQ(current(table(), "Name"), "Marsh-Hebblethwaite");
}

} // namespace datatest
