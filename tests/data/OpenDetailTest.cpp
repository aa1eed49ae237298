// What a failure carries besides its message: the reader's fault (its kind
// and file), so that repeated reports of one failure can be told apart from
// new ones whatever numbers their wording holds; and, when an open finds no
// due-date index or misses a field, what lies behind it (an index file that
// cannot be used, a damaged header), shown after the message.

#include "DataSupport.h"

#include "Commands.h"
#include "DemoDatabase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>

namespace datatest {
namespace {

using paradox::ErrorKind;
using paradox::writer::buildTable;

// Hands out the stored bytes themselves, so a change made through the reference damages the file
// in the folder. A name that is not there throws std::out_of_range, and erasing the file ends the
// reference.
std::vector<std::uint8_t>& fileOf(JobFolder& folder, const std::string& name)
{
    return folder.opener.files.at(folder.pathOf(name));
}

// Writes the low byte first: 200 becomes C8 00 00 00. There is no bounds check, so the caller must
// leave four bytes from the given position.
void putLe32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Replaces the first NUL-terminated `from` in the file's bytes by `to` (same length).
void renameInHeader(std::vector<std::uint8_t>& bytes, const std::string& from, const std::string& to)
{
    // A name of another length would leave old bytes behind or overwrite its neighbour. A failed
    // ASSERT leaves only this function; the calling test goes on.
    ASSERT_EQ(from.size(), to.size());
    // The closing NUL makes the match stop at the end of a name, so 'Section' is not found at the
    // start of a longer one. The copy below leaves that NUL alone.
    const std::string needle = from + '\0';
    const auto it = std::search(bytes.begin(), bytes.end(), needle.begin(), needle.end());
    ASSERT_NE(it, bytes.end()) << from;
    std::copy(to.begin(), to.end(), it);
}

// Runs the action and returns a copy of its EngineError, so that message, fault and detail can all
// be checked afterwards. Any other outcome marks the test as failed.
engine::EngineError caught(const std::function<void()>& action)
{
    try {
        action();
    } catch (const engine::EngineError& e) {
        return e;
    } catch (const std::exception& e) {
        ADD_FAILURE() << "not an EngineError: " << e.what();
        // ADD_FAILURE does not leave the function, so an error is still returned and the caller's
        // own checks run on it.
        return engine::EngineError(e.what());
    }
    ADD_FAILURE() << "nothing was thrown";
    return engine::EngineError("");
}

TEST(ReaderFault, ARefreshFailureCarriesTheReadersKindAndFile)
{
    JobFolder folder;
    folder.put("OrderHead", buildTable(smallJobSpec(), smallJobRows({{"TM01", "Bell", 2}, {"TM02", "Carr", 3}})));
    OpenJobs open(folder);
    open.open();
    const std::string path = folder.pathOf("OrderHead.DB");
    // A copy, not a reference: the stored file is overwritten and erased below, and these bytes
    // are what brings it back.
    const auto good = fileOf(folder, "OrderHead.DB");

    // Two damages whose messages differ only in a number are one fault.
    auto headerCounts = [&](std::uint32_t records) {
        // Each damage starts from the good bytes, so the second does not build on the first.
        auto bytes = good;
        // The record count in the header. The table holds two rows, so 100 and 200 both contradict
        // it.
        putLe32(bytes, 0x06, records);
        folder.opener.files[path] = bytes;
        return caught([&] { open.table.refresh(); });
    };
    const engine::EngineError first = headerCounts(100);
    const engine::EngineError second = headerCounts(200);
    // Proves that the wording does differ; otherwise equal faults below would say little about
    // numbers being ignored.
    EXPECT_STRNE(first.what(), second.what());
    ASSERT_TRUE(first.readerFault().has_value());
    EXPECT_EQ(first.readerFault(), second.readerFault());
    EXPECT_EQ(first.readerFault()->kind, ErrorKind::Corrupt);
    EXPECT_EQ(first.readerFault()->file, path);

    // Another kind of failure of the same file is another fault.
    folder.opener.files.erase(path);
    const engine::EngineError missing = caught([&] { open.table.refresh(); });
    ASSERT_TRUE(missing.readerFault().has_value());
    EXPECT_EQ(missing.readerFault()->kind, ErrorKind::Missing);
    EXPECT_EQ(missing.readerFault()->file, path);

    // A failure that is not the reader's has no fault.
    folder.opener.files[path] = good;
    // Must succeed before the filter is tried, so that the error caught next cannot be left over
    // from the file. The filter itself fails on 'Activ', which is no field of the table.
    open.table.refresh();
    const engine::EngineError filter = caught([&] { open.table.setFilter("(Activ) AND NOT(Invoiced)"); });
    EXPECT_FALSE(filter.readerFault().has_value());
    // The component's name in front keeps the fault.
    EXPECT_EQ(first.withComponent("JobsTable").readerFault(), first.readerFault());
}

// One way of damaging the demo folder and what must be reported for it. Both tests below run the
// same cases, one through the module and one through the check command.
struct DetailCase {
    const char* what;
    // Applied after the demo files are put and before anything opens them.
    std::function<void(JobFolder&)> damage;
    // Without the full stop and line break that the command adds when printing.
    std::string message;
    std::string detail; // what the detail begins with; empty: no detail
    std::string also;   // a further text the detail holds
};

std::vector<DetailCase> detailCases()
{
    const std::string noIndex = "JobsTable: No index for fields 'DueDate'";
    const std::string unusable = "OrderHead.X05 cannot serve as the index: ";
    // If the spec is returned by value, binding a reference to its member keeps the whole
    // temporary alive, so the iterator found below stays valid.
    const auto& columns = demo::orderTableSpec().columns;
    const auto section = std::find_if(columns.begin(), columns.end(), [](const auto& c) { return c.name == "Section"; });
    // Fields are counted from one in the message: the first column has offset 0 and is reported as
    // field 1.
    const std::string sectionAt = std::to_string(section - columns.begin() + 1);
    return {
        {"the due-date index truncated", [](JobFolder& f) { fileOf(f, "OrderHead.X05").resize(40); }, noIndex,
         unusable + "unreadable: ", "truncated"},
        {"the due-date index unreadable",
         [](JobFolder& f) { f.opener.unreadable.push_back(f.pathOf("OrderHead.X05")); }, noIndex,
         unusable + "unreadable: ", "OrderHead.X05"},
        {"the due-date index damaged", [](JobFolder& f) { fileOf(f, "OrderHead.X05")[0x21] = 0; }, noIndex,
         unusable + "unreadable: ", "not a Paradox"},
        // The index's flags byte: descending, whatever else is set beside it.
        {"the due-date index flagged descending", [](JobFolder& f) { fileOf(f, "OrderHead.X05")[0x55] = 0x10; },
         noIndex, unusable + "it sorts descending (its header's flags: descending)", ""},
        {"the due-date index flagged 0x7F", [](JobFolder& f) { fileOf(f, "OrderHead.X05")[0x55] = 0x7F; }, noIndex,
         unusable + "it sorts descending", "unique"},
        {"the due-date index flagged 0xFF", [](JobFolder& f) { fileOf(f, "OrderHead.X05")[0x55] = 0xFF; },
         noIndex, unusable + "it sorts descending", "unique"},
        {"the due-date index without its tree", [](JobFolder& f) { f.opener.files.erase(f.pathOf("OrderHead.Y05")); },
         noIndex, unusable + "its tree file is missing", ""},
        {"no due-date index at all",
         [](JobFolder& f) {
             // With both files gone there is no index file to complain about, so no detail is due.
             // Erasing only the tree, as in the case before, does give one.
             f.opener.files.erase(f.pathOf("OrderHead.X05"));
             f.opener.files.erase(f.pathOf("OrderHead.Y05"));
         },
         noIndex, "", ""},
        {"a field name with a control character in the header",
         [](JobFolder& f) { renameInHeader(fileOf(f, "OrderHead.DB"), "Section", "Sec\x01ion"); },
         "JobsTable: Field 'Section' not found",
         "OrderHead.DB: the header looks damaged: field " + sectionAt + " is named 'Sec\\x01ion'", ""},
        {"the due-date field's name changed in the header",
         [](JobFolder& f) { renameInHeader(fileOf(f, "OrderHead.DB"), "DueDate", "DueDatf"); }, noIndex,
         "OrderHead.DB: the header looks damaged: the index OrderHead.X05 keys on field 'DueDate' at position 5, "
         "where the header names 'DueDatf'",
         ""},
        {"a field the table was written without",
         [](JobFolder& f) {
             // The table is written afresh without the column, rather than having its header
             // altered, so the header is consistent and the missing field is reported without a
             // detail.
             TableSpec spec = demo::orderTableSpec();
             spec.columns.erase(spec.columns.begin() + (std::find_if(spec.columns.begin(), spec.columns.end(),
                                                                     [](const auto& c) { return c.name == "Section"; })
                                                        - spec.columns.begin()));
             f.put("OrderHead", buildTable(spec, {}));
         },
         "JobsTable: Field 'Section' not found", "", ""},
    };
}

TEST(OpenDetail, TheModuleSaysWhatLiesBehindAMissingIndexOrField)
{
    for (const auto& c : detailCases()) {
        SCOPED_TRACE(c.what);
        // A new folder for each case, so no damage carries over to the next.
        JobFolder folder;
        folder.putDemo();
        c.damage(folder);
        // The constructor is what throws, so the error is the one a program would meet on opening
        // the module.
        const engine::EngineError e = caught([&] { jobdata::TJobsDM dm(folder.settings()); });
        EXPECT_EQ(e.what(), c.message);
        // An empty prefix would match any detail, so the cases that expect none are compared in
        // full and skip the checks below.
        if (c.detail.empty()) {
            EXPECT_EQ(e.detail(), "");
            continue;
        }
        // substr cuts off at the end of the text, so a detail that is too short fails the
        // comparison instead of throwing.
        EXPECT_EQ(e.detail().substr(0, c.detail.size()), c.detail) << e.detail();
        // An empty text is found at position 0 of any string, so cases without a further text pass
        // here.
        EXPECT_NE(e.detail().find(c.also), std::string::npos) << e.detail();
    }
}

TEST(OpenDetail, JobdbCheckPrintsTheDetailAfterTheMessage)
{
    for (const auto& c : detailCases()) {
        SCOPED_TRACE(c.what);
        JobFolder folder;
        folder.putDemo();
        c.damage(folder);
        std::ostringstream out, err;
        // The failure is told by the result 1 and on the error stream alone; the output stream
        // must stay empty.
        EXPECT_EQ(jobdb::runCheck({}, out, err, folder.settings()), 1);
        EXPECT_EQ(out.str(), "");
        const std::string text = err.str();
        const std::string first = c.message + ".\n";
        // An ASSERT, because the substr further down starts at first.size() and would throw
        // std::out_of_range on a shorter text. It ends the whole test, so later cases are not run.
        ASSERT_EQ(text.substr(0, first.size()), first) << text;
        // Without a detail the message must be all that is printed, with nothing after it.
        if (c.detail.empty())
            EXPECT_EQ(text, first);
        else
            EXPECT_EQ(text.substr(first.size(), c.detail.size()), c.detail) << text;
    }
}

} // namespace
} // namespace datatest
