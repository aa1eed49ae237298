/*
 * Makes the jobs module on demo databases, whole and spoiled, and checks what its constructor
 * opens, how fields and sources are found, and what is left once it fails or ends. linked ties a
 * module to the fixture's pending bindings and reference pointer, so a test can watch both change
 * as modules come and go. The folder and settings must be ready first, because constructing
 * TJobsDM connects, binds and opens the tables in one go; the end of a scope or a thrown error
 * takes it all down again. Some tests read real files on disk, the rest those held by the folder's
 * opener.
 */
#include "DataSupport.h"

#include "DemoDatabase.h"
#include "JobsDM.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>

namespace datatest {
namespace {

using paradox::writer::buildTable;
using Names = std::vector<std::string>;

// Pads to five digits, so 21 gives TM00021. The longest int takes 11 characters, which with TM and
// the terminator makes 14 of the 16 available.
std::string orderNo(int n)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "TM%05d", n);
    return buf;
}

// The demo jobs the board lists (active, not invoiced), by due date with the
// one undated job first and equal dates by order number.
Names boardOrder()
{
    // These are 31 of the 38 demo jobs. Numbers 22, 23, 24, 25, 30, 34 and 38 are absent because
    // the board's filter leaves them out.
    const int numbers[] = {21, 1, 2, 27, 3, 4, 5, 31, 6, 7, 8, 36, 9, 10, 11, 28,
                           35, 12, 13, 32, 14, 29, 15, 16, 26, 37, 17, 33, 18, 19, 20};
    Names names;
    for (int n : numbers)
        names.push_back(orderNo(n));
    return names;
}

class JobsModule : public ::testing::Test {
protected:
    // Settings as the program gives them: the bindings its board waits in and
    // the reference it keeps to the module.
    jobdata::DataModuleSettings linked(jobdata::DataModuleSettings settings)
    {
        // Pointers to the fixture's own members go into a copy of the settings, so a module made
        // from it must be gone before the fixture is. The tests see to that by keeping modules as
        // locals.
        settings.bindings = &pending;
        settings.reference = &reference;
        return settings;
    }
    // Shared by the modules of one test, so a binding that one module lets go can be taken up by
    // the next.
    jobdata::PendingBindings pending;
    // Points to the module while one is alive, and is null again after it ends or fails to start.
    jobdata::TJobsDM* reference = nullptr;
};

TEST_F(JobsModule, OpensTheDemoDatabaseWithJobsInDueDateOrder)
{
    JobFolder folder;
    folder.putDemo();
    {
        // The inner block ends the module's life before the test does, so that the reference can
        // be checked afterwards.
        jobdata::TJobsDM dm(linked(folder.settings()));
        EXPECT_EQ(reference, &dm);
        EXPECT_TRUE(dm.JobsData.connected());
        EXPECT_EQ(dm.JobsData.folder(), folder.dataFolder);
        ASSERT_TRUE(dm.JobsTable.active());
        ASSERT_TRUE(dm.OptionsTable.active());
        EXPECT_EQ(dm.JobsTable.recordCount(), 38);
        EXPECT_EQ(dm.OptionsTable.recordCount(), 8);
        ASSERT_NE(dm.JobsTable.index(), nullptr);
        EXPECT_EQ(dm.JobsTable.index()->fields, (Names{"DueDate"}));
        EXPECT_EQ(dm.JobsTable.fields().size(), 81u);
        EXPECT_EQ(dm.OptionsTable.fields().size(), 2u);

        // Unfiltered: the two undated jobs first, then by date, ties by order number.
        const Names all = column(dm.JobsTable, "OrderNo");
        ASSERT_EQ(all.size(), 38u);
        EXPECT_EQ(Names(all.begin(), all.begin() + 4), (Names{"TM00021", "TM00034", "TM00024", "TM00001"}));
        EXPECT_EQ(all.back(), "TM00020");
        const Names due = column(dm.JobsTable, "DueDate");
        EXPECT_EQ(due[0], "");
        // Places 0 and 1 belong to the undated jobs, so the earliest date is at 2: TM00024, thirty
        // days before kToday.
        EXPECT_EQ(due[2], "2023-12-16");
        // Sorting these as text is the same as sorting by date, since year, month and day stand in
        // that order with fixed widths, and the empty text of an undated job comes before them.
        EXPECT_TRUE(std::is_sorted(due.begin(), due.end()));

        // The filter takes TM00034 and TM00024 out of the front of the list seen above, so TM00001
        // then follows TM00021 directly.
        dm.JobsTable.setFilter("(Active) AND NOT(Invoiced)");
        dm.JobsTable.setFiltered(true);
        EXPECT_EQ(column(dm.JobsTable, "OrderNo"), boardOrder());

        EXPECT_EQ(dm.JobsDS.dataSet(), &dm.JobsTable);
        EXPECT_EQ(dm.OptionsDS.dataSet(), &dm.OptionsTable);
    }
    EXPECT_EQ(reference, nullptr);
}

TEST_F(JobsModule, FieldsAndSourcesAreFoundByNameWithoutRegardToCase)
{
    JobFolder folder;
    folder.putDemo();
    jobdata::TJobsDM dm(folder.settings());
    engine::Field& due = dm.JobsTableField("DueDate");
    for (const char* name : {"duedate", "DUEDATE", "dueDate"}) {
        SCOPED_TRACE(name);
        // Addresses are compared, so each spelling must lead to the one field object; a copy with
        // equal contents would not pass.
        EXPECT_EQ(&dm.JobsTableField(name), &due);
    }
    EXPECT_EQ(due.fieldName(), "DueDate");
    EXPECT_EQ(due.kind(), engine::DeclaredKind::Date);
    EXPECT_EQ(dm.JobsTableField("name").asString(), "Thomas & Ada Whitfield"); // TM00021, first in order
    // An unknown field raises an error that repeats the name as it was asked for, whereas an
    // unknown source, further down, is only a null result.
    EXPECT_EQ(engineError([&] { dm.JobsTableField("DueDay"); }), "JobsTable: Field 'DueDay' not found");
    EXPECT_EQ(dm.OptionsTableOptionName().fieldName(), "OptionName");
    EXPECT_EQ(dm.OptionsTableOptionValue().fieldName(), "OptionValue");

    EXPECT_EQ(dm.findDataSource("jobsds"), &dm.JobsDS);
    EXPECT_EQ(dm.findDataSource("OPTIONSDS"), &dm.OptionsDS);
    // JobsTable is a member of the module but not a data source, so its name finds nothing here.
    EXPECT_EQ(dm.findDataSource("JobsTable"), nullptr);
}

TEST_F(JobsModule, ReadsTheFolderOnDiskAndSeesItRewritten)
{
    // No opener: the module reads the real files, as the board does.
    JobFolder folder{kReadWholeEveryRefresh};
    demo::writeDemoDatabase(folder.dataFolder, kToday, paradox::writer::kFixedUpdateTime);
    jobdata::DataModuleSettings settings = folder.settings();
    // Without an opener the files come from the data folder on disk, which is why the demo was
    // written there and not put in folder.opener.
    settings.opener = nullptr;
    settings.readOptions = {};
    jobdata::TJobsDM dm(settings);
    dm.JobsTable.setFilter("(Active) AND NOT(Invoiced)");
    dm.JobsTable.setFiltered(true);
    ASSERT_EQ(column(dm.JobsTable, "OrderNo"), boardOrder());
    // Positions count from 0 and TM00021 is first, so 1 is TM00001, the record that is about to
    // drop out of the filter.
    dm.JobsTable.moveTo(1);
    ASSERT_EQ(current(dm.JobsTable, "OrderNo"), "TM00001");

    // The other program invoices TM00001 and rewrites the table.
    const TableSpec spec = demo::orderTableSpec();
    auto jobs = demo::demoJobs(kToday);
    const auto invoiced = std::find_if(spec.columns.begin(), spec.columns.end(),
                                       [](const ColumnSpec& c) { return c.name == "Invoiced"; });
    // The demo's first row is TM00001, and the column's distance from begin() is its index in that
    // row.
    jobs[0][static_cast<std::size_t>(invoiced - spec.columns.begin())] = true;
    paradox::writer::writeTable(folder.dataFolder, "OrderHead", buildTable(spec, jobs));
    // The current record no longer passes the filter after this, so the cursor has to settle on
    // the one that took its place, TM00002.
    dm.JobsTable.refresh();
    Names expected = boardOrder();
    expected.erase(expected.begin() + 1);
    // The check that follows needs column to leave the current record as it found it; a cursor
    // left at either end would show another job.
    EXPECT_EQ(column(dm.JobsTable, "OrderNo"), expected);
    EXPECT_EQ(current(dm.JobsTable, "OrderNo"), "TM00002");
    // The value field reads the current row, so the table must first be moved to the option
    // wanted.
    ASSERT_TRUE(dm.OptionsTable.locate("OptionName", "Band 5"));
    EXPECT_EQ(dm.OptionsTableOptionValue().asString(), "clRed");
}

TEST_F(JobsModule, AnAliasPathEndingInASlashWorks)
{
    JobFolder folder;
    demo::writeDemoDatabase(folder.dataFolder, kToday, paradox::writer::kFixedUpdateTime);
    // Replaces the alias file with one whose path already ends in a separator, so joining a file
    // name to it must still lead to the same file.
    writeText(folder.aliasFile, "[TarrowData]\nDriver=PARADOX\nPath=" + folder.dataFolder + "/\n");
    jobdata::DataModuleSettings settings = folder.settings();
    settings.opener = nullptr;
    jobdata::TJobsDM dm(settings);
    ASSERT_NE(dm.JobsTable.index(), nullptr);
    // The index is known by its file name alone, without any of the folder's path.
    EXPECT_EQ(dm.JobsTable.index()->file, "OrderHead.X05");
    EXPECT_EQ(dm.JobsTable.recordCount(), 38);
    ASSERT_TRUE(dm.JobsTable.locate("OrderNo", "TM00014"));
    // More than 2048 bytes cannot come from the leader in the row, so the memo file was found
    // through this path as well.
    EXPECT_GT(dm.JobsTableField("Inscription").asString().size(), 2048u);
}

TEST_F(JobsModule, TableFilesNamedInAnotherCaseAreFound)
{
    // A Windows program may leave the files as ORDERHEAD.DB, orderhead.x05 and so on.
    JobFolder folder;
    // Takes a copy and lowers it in place. The cast keeps a negative char away from std::tolower,
    // which is undefined for it.
    auto lower = [](std::string s) {
        for (auto& c : s)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    // buildTable gives the bytes by extension, and filing them by hand lets stem and extension
    // differ in case: ORDERHEAD.DB stands beside orderhead.x05, and the options table becomes
    // OPTIONS.db.
    for (const auto& [ext, bytes] : buildTable(demo::orderTableSpec(), demo::demoJobs(kToday)))
        folder.opener.files[folder.pathOf(ext == ".DB" ? "ORDERHEAD.DB" : "orderhead" + lower(ext))] = bytes;
    for (const auto& [ext, bytes] : buildTable(demo::optionsTableSpec(), demo::demoOptions()))
        folder.opener.files[folder.pathOf("OPTIONS" + lower(ext))] = bytes;
    jobdata::TJobsDM dm(folder.settings());
    ASSERT_NE(dm.JobsTable.index(), nullptr);
    // Lowered before comparing, so the check does not depend on which spelling of the file name
    // the index reports.
    EXPECT_EQ(lower(dm.JobsTable.index()->file), "orderhead.x05");
    EXPECT_EQ(column(dm.JobsTable, "OrderNo").size(), 38u);
    ASSERT_TRUE(dm.JobsTable.locate("OrderNo", "TM00007"));
    EXPECT_EQ(dm.JobsTableField("Inscription").asString().substr(0, 19), "In loving memory of"); // from the memo file
    EXPECT_GT(dm.JobsTableField("Inscription").asString().size(), 2048u);
    EXPECT_EQ(dm.OptionsTable.recordCount(), 8);
}

struct StartFault {
    const char* what;
    // Runs after the demo is in place and before the module is made, and may change the settings
    // as well as the files.
    std::function<void(JobFolder&, jobdata::DataModuleSettings&)> arrange;
    std::function<std::string(const JobFolder&)> message;
};

TEST_F(JobsModule, AFailureAtAnyStepThrowsAndLeavesNoModule)
{
    using paradox::FieldType;
    const StartFault faults[] = {
        {"no alias file",
         [](JobFolder& f, jobdata::DataModuleSettings& s) { s.aliasFiles = {f.aliasFile + ".missing"}; },
         [](const JobFolder& f) {
             return "Unknown database alias 'TarrowData': no alias file was found (looked for " + f.aliasFile
                 + ".missing)";
         }},
        {"the alias's folder gone",
         [](JobFolder& f, jobdata::DataModuleSettings&) { std::filesystem::remove(f.dataFolder); },
         [](const JobFolder& f) {
             // The folder must exist on disk even though the opener would still serve the tables,
             // so this is told before any table is looked for.
             return "The folder '" + f.dataFolder + "' of alias 'TarrowData' (" + f.aliasFile + ") does not exist";
         }},
        {"the login refused",
         [](JobFolder& f, jobdata::DataModuleSettings& s) {
             writeText(f.aliasFile, "[TarrowData]\nDriver=PARADOX\nPath=" + f.dataFolder + "\nUSER NAME=JB\n");
             // An empty optional stands for a prompt that was shown and given up, which is not the
             // same as having no prompt set.
             s.loginPrompt = [](const std::string&) { return std::optional<engine::Login>(); };
         },
         [](const JobFolder&) { return std::string("Cannot connect to database 'JobsDB'"); }},
        {"no order table",
         [](JobFolder& f, jobdata::DataModuleSettings&) { f.opener.files.erase(f.pathOf("OrderHead.DB")); },
         [](const JobFolder& f) { return f.pathOf("OrderHead.DB") + ": file not found"; }},
        {"the order table without its due-date index",
         [](JobFolder& f, jobdata::DataModuleSettings&) {
             TableSpec spec = demo::orderTableSpec();
             // With no index at all the message is a single line. A descending one would be named
             // on a second line, with the reason it cannot serve.
             spec.indexes.clear();
             f.put("OrderHead", buildTable(spec, demo::demoJobs(kToday)));
         },
         [](const JobFolder&) { return std::string("JobsTable: No index for fields 'DueDate'"); }},
        {"no options table",
         [](JobFolder& f, jobdata::DataModuleSettings&) { f.opener.files.erase(f.pathOf("Options.DB")); },
         [](const JobFolder& f) { return f.pathOf("Options.DB") + ": file not found"; }},
        {"the options table without OptionValue",
         [](JobFolder& f, jobdata::DataModuleSettings&) {
             TableSpec spec = demo::optionsTableSpec();
             spec.columns.pop_back();
             // The spec has one column left, so the row carries one value to match.
             f.put("Options", buildTable(spec, {{std::string("Band 1")}}));
         },
         [](const JobFolder&) { return std::string("OptionsTable: Field 'OptionValue' not found"); }},
        {"an option value stored as a number",
         [](JobFolder& f, jobdata::DataModuleSettings&) {
             const TableSpec spec = withColumnType(demo::optionsTableSpec(), "OptionValue", FieldType::Long, 4);
             f.put("Options", buildTable(spec, {{std::string("VAT Rate"), std::int32_t{20}}}));
         },
         [](const JobFolder&) {
             return std::string("OptionsTable: Type mismatch for field 'OptionValue', expecting: String actual: Integer");
         }},
    };
    for (const auto& fault : faults) {
        SCOPED_TRACE(fault.what);
        JobFolder folder;
        folder.putDemo();
        jobdata::DataModuleSettings settings = linked(folder.settings());
        fault.arrange(folder, settings);

        // A form waiting for the module is bound while it loads and let go when it fails.
        std::vector<engine::DataSource*> bound;
        // A list of its own for each fault takes the place of the fixture's, so the count at the
        // end concerns this case alone.
        jobdata::PendingBindings waiting;
        settings.bindings = &waiting;
        waiting.add("JobsDM", "JobsDS", [&](engine::DataSource* ds) { bound.push_back(ds); });

        EXPECT_EQ(engineError([&] { jobdata::TJobsDM dm(settings); }), fault.message(folder));
        EXPECT_EQ(reference, nullptr);
        // There are two calls even when the alias file is missing: the source is handed out before
        // the database is looked for, and null follows when the constructor fails.
        ASSERT_EQ(bound.size(), 2u);
        // The pointer is compared with null and not followed, because its source went away with
        // the module.
        EXPECT_NE(bound[0], nullptr);
        EXPECT_EQ(bound[1], nullptr);
        // The binding is back on the list, so a later module can still take it up.
        EXPECT_EQ(waiting.waiting(), 1u);
    }
}

TEST_F(JobsModule, WaitingBindingsAreMadeBeforeTheTablesOpenAndUndoneAtTheEnd)
{
    JobFolder folder;
    folder.putDemo();
    struct Call {
        std::string component;
        engine::DataSource* source;
        bool tableActive;
        bool moduleSet;
    };
    std::vector<Call> calls;
    // Makes a callback with its own copy of the name and a reference to the one list. It notes the
    // state at the moment of the call, since the table and the reference have changed by the time
    // the test can look.
    auto recorder = [this, &calls](std::string component) {
        return [this, &calls, component](engine::DataSource* ds) {
            // ds is null when a binding is undone or its source is unknown, and the chain stops
            // there before anything is dereferenced.
            const bool active = ds && ds->dataSet() && ds->dataSet()->active();
            calls.push_back({component, ds, active, reference != nullptr});
        };
    };
    // Module and source names match without regard to case, and the calls are expected in the
    // order of these lines.
    pending.add("jobsdm", "JobsDS", recorder("JobsDS"));
    pending.add("JOBSDM", "optionsds", recorder("OptionsDS"));
    pending.add("JobsDM", "NoSuchSource", recorder("NoSuchSource"));
    pending.add("AccountsDM", "JobsDS", recorder("other module"));

    // Nothing is added in the second round, so its three calls show that the first module gave its
    // bindings back.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first module" : "a module made again");
        calls.clear();
        {
            jobdata::TJobsDM dm(linked(folder.settings()));
            ASSERT_EQ(calls.size(), 3u);
            EXPECT_EQ(calls[0].component, "JobsDS");
            EXPECT_EQ(calls[0].source, &dm.JobsDS);
            EXPECT_EQ(calls[1].component, "OptionsDS");
            EXPECT_EQ(calls[1].source, &dm.OptionsDS);
            EXPECT_EQ(calls[2].component, "NoSuchSource");
            EXPECT_EQ(calls[2].source, nullptr);
            for (const auto& c : calls) {
                EXPECT_FALSE(c.tableActive) << c.component << " was bound after its table opened";
                EXPECT_TRUE(c.moduleSet) << c.component;
            }
            // The unknown source got its call, with null, and no longer counts as waiting; what
            // remains is the binding for AccountsDM.
            EXPECT_EQ(pending.waiting(), 1u);
            EXPECT_TRUE(dm.JobsTable.active());
            // Emptied so that the calls counted after the block are those made as the module ends.
            calls.clear();
        }
        ASSERT_EQ(calls.size(), 3u);
        for (const auto& c : calls) {
            EXPECT_EQ(c.source, nullptr) << c.component;
            EXPECT_NE(c.component, "other module");
        }
        // The three bindings given back, plus the one for AccountsDM that was not called in either
        // phase.
        EXPECT_EQ(pending.waiting(), 4u);
    }
}

struct LoginCase {
    const char* what;
    const char* aliasExtra;
    // Empty both for a prompt that is cancelled and for one that should not appear; asked tells
    // the two apart.
    std::optional<engine::Login> answer;
    bool asked;
    bool opens;
};

// The presence of the key decides: an empty USER NAME still asks, while USERNAME without the space
// is a different key and does not. Both answered logins open the database, the one with an empty
// password included.
TEST_F(JobsModule, OnlyAnAliasWithAUserNameAsksForALogin)
{
    const LoginCase cases[] = {
        {"no user name", "", std::nullopt, false, true},
        {"a user name, answered", "USER NAME=JB\n", engine::Login{"JB", "granite"}, true, true},
        {"a user name in lower case, answered", "user name=JB\n", engine::Login{"JB", ""}, true, true},
        {"a user name, cancelled", "USER NAME=JB\n", std::nullopt, true, false},
        {"an empty user name still asks", "USER NAME=\n", std::nullopt, true, false},
        {"a user key of another name", "USERNAME=JB\n", std::nullopt, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        JobFolder folder(c.aliasExtra);
        folder.putDemo();
        std::vector<std::string> asked;
        jobdata::DataModuleSettings settings = folder.settings();
        // Notes the question before answering, so a cancelled prompt is counted as well.
        settings.loginPrompt = [&](const std::string& database) {
            asked.push_back(database);
            return c.answer;
        };
        if (c.opens) {
            try {
                jobdata::TJobsDM dm(settings);
                EXPECT_TRUE(dm.JobsTable.active());
            } catch (const std::exception& e) {
                ADD_FAILURE() << e.what();
            }
        } else {
            EXPECT_EQ(engineError([&] { jobdata::TJobsDM dm(settings); }), "Cannot connect to database 'JobsDB'");
        }
        // The whole list is compared, so the question comes exactly once, under the database's
        // name JobsDB and not the alias's, or not at all.
        EXPECT_EQ(asked, c.asked ? Names{"JobsDB"} : Names{});
    }
}

TEST_F(JobsModule, ALoginWithNobodyToAskCannotConnect)
{
    JobFolder folder("USER NAME=JB\n");
    folder.putDemo();
    // No prompt is set, and the outcome equals that of a cancelled one: the module fails and does
    // not connect without a login.
    EXPECT_EQ(engineError([&] { jobdata::TJobsDM dm(linked(folder.settings())); }), "Cannot connect to database 'JobsDB'");
    EXPECT_EQ(reference, nullptr);
}

} // namespace
} // namespace datatest
