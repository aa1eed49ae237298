#include "DataSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace datatest {
namespace {

namespace fs = std::filesystem;
using paradox::writer::buildTable;

std::string text(const std::u8string& utf8)
{
    return std::string(utf8.begin(), utf8.end());
}

// The folder's name as the alias file writes it, in UTF-8, and as the
// standard's UTF-8 path spells it (the file system's own name on every
// system). On Windows neither fits the ANSI code page's path conversions.
constexpr const char* kFolder = "Aufträge";
constexpr const char8_t* kFolderU8 = u8"Aufträge";

// The small job table with a memo longer than a record holds, so that its
// text lies in the .MB beside the table.
TableSpec jobsWithNotes()
{
    TableSpec table = smallJobSpec();
    table.columns.push_back({"Notes", paradox::FieldType::Memo, 60});
    return table;
}

const std::vector<Job> kJobs = {{"TM001", "Carter", 4}, {"TM002", "Ellis", -1}, {"TM003", "Dunn", 2}};
const std::string kNote = "Inscription: In loving memory, gilded letters on both faces of the stone.";

// A job database on disk in a folder named with non-ASCII letters, opened
// through the engine as the board opens it: the alias file, the folder, the
// table, its index and its memo file.
class NonAsciiFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::vector<Row> rows = smallJobRows(kJobs);
        for (auto& row : rows)
            row.push_back(kNote);
        m_folder.writeTable("OrderHead", buildTable(jobsWithNotes(), rows));
    }

    void openTable(engine::Table& table, const std::string& name)
    {
        m_database.setAliasName("TarrowData");
        m_database.setAliasFiles({m_folder.aliasFile()});
        std::vector<engine::FieldDef> defs = smallJobDefs();
        defs.push_back({"Notes", engine::DeclaredKind::Memo});
        table.setDatabase(&m_database);
        table.setTableName(name);
        table.setIndexFieldNames("DueDate");
        table.setFieldDefs(defs);
        table.open();
    }

    testsupport::JobFolder m_folder{"", kFolder};
    engine::Database m_database{"JobsData"};
};

TEST_F(NonAsciiFolder, TheFolderHasItsNameOnDiskAndItsTablesAreRead)
{
    const fs::path onDisk = m_folder.temp().path() / kFolderU8;
    EXPECT_TRUE(fs::is_directory(onDisk));
    for (const char8_t* file : {u8"OrderHead.DB", u8"OrderHead.MB", u8"OrderHead.PX", u8"OrderHead.X03"})
        EXPECT_TRUE(fs::is_regular_file(onDisk / file)) << text(file);

    engine::Table table("JobsTable");
    openTable(table, "OrderHead.DB");
    EXPECT_EQ(m_database.folder(), text(onDisk.u8string()));
    ASSERT_NE(table.index(), nullptr);
    EXPECT_EQ(table.index()->file, "OrderHead.X03");
    EXPECT_EQ(column(table, "Name"), (std::vector<std::string>{"Ellis", "Dunn", "Carter"}));
    EXPECT_EQ(column(table, "Notes"), std::vector<std::string>(3, kNote));
}

TEST_F(NonAsciiFolder, AMissingTableIsNamedInItsFolderAsWritten)
{
    engine::Table table("OptionsTable");
    const std::string expected = text((m_folder.temp().path() / kFolderU8 / u8"Options.DB").u8string())
        + ": file not found";
    EXPECT_EQ(engineError([&] { openTable(table, "Options.DB"); }), expected);
}

} // namespace
} // namespace datatest
