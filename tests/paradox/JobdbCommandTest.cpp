/*
 * Checks the text that the dump and schema commands print for tables built on the spot, and how
 * dump fails on a path that holds no table. The fixture's write() turns a column layout and rows
 * into table files and returns the path, which run() then hands to a command function called
 * directly rather than through the command line's own dispatch. The escaping helpers are tested
 * apart from that, on plain strings with no table involved.
 */
#include "Commands.h"
#include "TableWriter.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace paradox;
using namespace paradox::writer;

namespace {

class JobdbCommand : public ::testing::Test {
protected:
    // Builds the table and writes it into the test's folder. Only the stem of the table name goes
    // to writeTable, so "Jobs.DB" is written as "Jobs" and the path returned ends in Jobs.DB.
    std::string write(const TableSpec& spec, const std::vector<Row>& rows)
    {
        const std::string stem = std::filesystem::path(spec.tableName).stem().string();
        writeTable(m_dir.string(), stem, buildTable(spec, rows));
        return (m_dir / (stem + ".DB")).string();
    }

    // Takes the command as a function pointer, so any command with this signature can be run; args
    // holds only what follows the command's name. The streams are emptied first, so each call is
    // judged on its own output.
    int run(int (*command)(const std::vector<std::string>&, std::ostream&, std::ostream&),
            std::vector<std::string> args)
    {
        m_out.str({});
        m_err.str({});
        return command(args, m_out, m_err);
    }

    // Keep this before m_dir, which is initialised from it.
    testsupport::TempFolder m_temp{"jobdb-test"};
    std::filesystem::path m_dir = m_temp.path();
    std::ostringstream m_out, m_err;
};

TEST_F(JobdbCommand, DumpWritesNamesThenOneEscapedLinePerRecord)
{
    TableSpec spec;
    spec.tableName = "T.DB";
    spec.columns = {{"Id", FieldType::AutoInc, 4}, {"Text", FieldType::Alpha, 30},
                    {"Due", FieldType::Date, 4}, {"Done", FieldType::Logical, 1},
                    {"Amount", FieldType::Money, 8}, {"Note", FieldType::Memo, 11},
                    {"At", FieldType::Timestamp, 8}, {"Raw", FieldType::Bytes, 3}};
    // Values stand in column order. Date 738900 counts days with 1 January of year 1 as day 1,
    // giving 2024-01-15. The timestamp counts milliseconds on the same scale: 737456 days make
    // 63716198400000, and the remaining 3601000 ms are 01:00:01.000 on 2020-02-01. The second row
    // separates blank from zero and False.
    const std::vector<Row> rows = {
        {std::int32_t{1}, std::string("tab\there\\back"), Date{738900}, true, 12.5,
         std::string("line one\r\nline two"), Timestamp{63716202001000.0}, ByteString{{0xAB, 0, 1}}},
        {std::int32_t{2}, Blank{}, Blank{}, false, 0.0, Blank{}, Blank{}, Blank{}},
    };
    const std::string path = write(spec, rows);

    ASSERT_EQ(run(jobdb::runDump, {path}), 0) << m_err.str();
    // Each record keeps seven tabs for its eight fields, even where the trailing ones are blank; a
    // tab, line end or backslash inside a value comes out as an escape, so one record stays one
    // line.
    EXPECT_EQ(m_out.str(),
              "Id\tText\tDue\tDone\tAmount\tNote\tAt\tRaw\n"
              "1\ttab\\there\\\\back\t2024-01-15\tTrue\t12.5\tline one\\r\\nline two\t2020-02-01T01:00:01.000\tab0001\n"
              "2\t\t\tFalse\t0\t\t\t\n");
    EXPECT_EQ(m_err.str(), "");
}

// The escape scan reads text eight or sixteen bytes at a time: each
// character to escape is tried at every place of texts shorter than a word,
// between one and two words, and longer than two, alone and beside a second
// one, so each lands at the start, middle and end of a word.
TEST(FieldEscape, EveryEscapeIsFoundWhereverItLies)
{
    const std::pair<char, std::string> escapes[] = {{'\t', "\\t"}, {'\n', "\\n"}, {'\r', "\\r"}, {'\\', "\\\\"}};
    // The texts are 5, 14 and 34 bytes long. The last one also has 0x7F and two bytes above it,
    // which lie next to the escaped characters in a word and must pass through unchanged.
    for (const std::string plain : {"Ashby", "Carrara marble", "Ashby & Sons, Carrara 0-9 ~\x7f\xc3\xa9 Ltd"}) {
        for (const auto& [c, escaped] : escapes)
            for (std::size_t at = 0; at <= plain.size(); ++at) {
                // The character is shown as a number because a raw tab or line feed would be
                // unreadable in the trace.
                SCOPED_TRACE(testing::Message() << "escape " << int(c) << " at " << at << " of " << plain.size());
                std::string text = plain;
                text.insert(at, 1, c);
                // The expectation is built by inserting at the same place: a tab at 2 in "Ashby"
                // has to give As\thby, with the backslash and the t as two characters.
                std::string want = plain;
                want.insert(at, escaped);
                EXPECT_EQ(jobdb::escapeField(text), want);
                // Inserting at the same position puts the tab directly in front of the first
                // character, so two escapes lie side by side, in the order tab, then c.
                text.insert(at, 1, '\t');
                want.insert(at, "\\t");
                EXPECT_EQ(jobdb::escapeField(text), want);
            }
    }
    EXPECT_EQ(jobdb::escapeField(""), "");
    EXPECT_EQ(jobdb::escapeField("Ashby & Sons, Carrara"), "Ashby & Sons, Carrara");
    EXPECT_EQ(jobdb::escapeField("\\\t\r\n"), "\\\\\\t\\r\\n");
}

// Only what was appended is escaped: what the line held before stays.
TEST(FieldEscape, TailEscapesOnlyFromWhereTheValueBegins)
{
    // The line holds four bytes before the value is appended, hence the 4 below. The two tabs in
    // front are field separators and must stay raw tabs.
    std::string line = "a\tb\t";
    std::string scratch;
    line += "x\ny";
    jobdb::escapeTail(line, 4, scratch);
    EXPECT_EQ(line, "a\tb\tx\\ny");
}

TEST_F(JobdbCommand, DumpOfAMissingOrForeignFileSaysSoAndExitsOne)
{
    // The message has to repeat the path as it was given, so the user can see which file was
    // meant.
    const std::string missing = (m_dir / "Nope.DB").string();
    EXPECT_EQ(run(jobdb::runDump, {missing}), 1);
    EXPECT_EQ(m_out.str(), "");
    EXPECT_NE(m_err.str().find(missing), std::string::npos) << m_err.str();
    EXPECT_NE(m_err.str().find("not found"), std::string::npos) << m_err.str();

    const auto text = m_dir / "Notes.DB";
    std::ofstream(text) << "this is not a table, just some words that fill a header";
    EXPECT_EQ(run(jobdb::runDump, {text.string()}), 1);
    EXPECT_NE(m_err.str().find("not a Paradox table"), std::string::npos) << m_err.str();
    // No path at all is a usage error with status 2, distinct from the status 1 of a file that
    // cannot be read as a table.
    EXPECT_EQ(run(jobdb::runDump, {}), 2);
}

TEST_F(JobdbCommand, SchemaListsFieldsKeyAndIndexes)
{
    TableSpec spec;
    spec.tableName = "Jobs.DB";
    spec.columns = {{"OrderNo", FieldType::Alpha, 13}, {"DueDate", FieldType::Date, 4}};
    // One key field means the first column, OrderNo, which is what the primary key line below must
    // show.
    spec.keyFields = 1;
    spec.codePage = 850;
    spec.sortOrderName = "intl850";
    // The index is on DueDate, field 2 of the table, and the schema is expected to list its file
    // as Jobs.X02.
    spec.indexes = {{{"DueDate"}, "", false, false}};
    const std::string path = write(spec, {{std::string("A"), Date{738900}}});

    ASSERT_EQ(run(jobdb::runSchema, {path}), 0) << m_err.str();
    const std::string s = m_out.str();
    // Lines are searched for rather than compared as a whole, so further lines do not matter. Each
    // needle ends in its line feed, so "records 1" cannot be satisfied by a count of 10.
    EXPECT_NE(s.find("version\t7\n"), std::string::npos) << s;
    EXPECT_NE(s.find("code page\t850\n"), std::string::npos) << s;
    EXPECT_NE(s.find("records\t1\n"), std::string::npos) << s;
    EXPECT_NE(s.find("field\t1\tOrderNo\tA\t13\n"), std::string::npos) << s;
    EXPECT_NE(s.find("field\t2\tDueDate\tD\t4\n"), std::string::npos) << s;
    EXPECT_NE(s.find("primary key\tOrderNo\n"), std::string::npos) << s;
    EXPECT_NE(s.find("index\tDueDate\tDueDate\t-\tJobs.X02\n"), std::string::npos) << s;
}

} // namespace
