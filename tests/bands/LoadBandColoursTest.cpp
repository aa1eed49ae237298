#include "BandColours.h"
#include "Commands.h"
#include "DemoDatabase.h"
#include "JobFolder.h"
#include "JobsDM.h"
#include "MemoryOpener.h"
#include "TableWriter.h"
#include "TempFolder.h"
#include "ValueText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

using namespace board;
using paradox::writer::Row;

namespace {

constexpr std::int32_t kToday = 740000;

// A job database in memory: the demo order table and an options table of
// the test's choosing, behind a real (empty) alias folder.
class BandDatabase : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::ofstream(m_dir / "aliases.ini") << "[TarrowData]\nDriver=PARADOX\nPath=" << m_dir.string() << "\n"
                                             << testsupport::kReadWholeEveryRefresh;
        for (const auto& [ext, bytes] : paradox::writer::buildTable(demo::orderTableSpec(), demo::demoJobs(kToday)))
            m_folder.files[(m_dir / ("OrderHead" + ext)).string()] = bytes;
        BandColours.release();
    }
    void TearDown() override
    {
        BandColours.release();
    }

    void setOptions(const std::vector<Row>& rows)
    {
        for (const auto& [ext, bytes] : paradox::writer::buildTable(demo::optionsTableSpec(), rows))
            m_folder.files[(m_dir / ("Options" + ext)).string()] = bytes;
    }
    jobdata::DataModuleSettings settings()
    {
        jobdata::DataModuleSettings s;
        s.aliasFiles = std::vector<std::string>{(m_dir / "aliases.ini").string()};
        s.opener = &m_folder;
        s.readOptions.sleep = [](std::chrono::milliseconds) {};
        return s;
    }
    static Row row(const std::string& name, const std::string& value)
    {
        return {name, value.empty() ? paradox::Value(paradox::Blank{}) : paradox::Value(value)};
    }

    testsupport::TempFolder m_temp{"jobboard-bands"};
    std::filesystem::path m_dir = m_temp.path();
    testsupport::MemoryOpener m_folder;
};

TEST_F(BandDatabase, CountsTheBandRowsFoundAndLeavesTheOthersAlone)
{
    setOptions({row("Band 2", "clGreen"), row("Band 4", ""), row("band 1", "clRed"), row("Band 10", "clBlue"),
                row("Company", "Tarrow")});
    jobdata::TJobsDM dm(settings());
    BandColours.resetAll("kept");
    EXPECT_EQ(LoadBandColours(dm.OptionsTable), 2);
    EXPECT_EQ(BandColours[1], "kept"); // "band 1" differs in case: no match
    EXPECT_EQ(BandColours[2], "clGreen");
    EXPECT_EQ(BandColours[3], "kept");
    EXPECT_EQ(BandColours[4], "");     // a blank value counts and reads empty
    EXPECT_EQ(BandColours[5], "kept");
}

TEST_F(BandDatabase, WorksOnTheTableAsLastReadAndSeesRowsWrittenSinceAfterARefresh)
{
    setOptions({row("Band 1", "clRed"), row("Band 2", "clGreen")});
    jobdata::TJobsDM dm(settings());
    EXPECT_EQ(LoadBandColours(dm.OptionsTable), 2);
    setOptions({row("Band 2", "$00FF00"), row("Band 3", "clBlue")});
    // The five look-ups read nothing: even a table that cannot be read now
    // gives the colours as they were read last.
    const std::string options = (m_dir / "Options.DB").string();
    m_folder.unreadable.push_back(options);
    const int opens = m_folder.opens;
    EXPECT_EQ(LoadBandColours(dm.OptionsTable), 2);
    EXPECT_EQ(m_folder.opens, opens);
    EXPECT_EQ(BandColours[2], "clGreen");
    // The tick's read fails before any look-up: the error goes on to the
    // caller and the colours stay as they were.
    EXPECT_THROW(ReloadBandColours(dm.OptionsTable), std::exception);
    EXPECT_EQ(BandColours[2], "clGreen");
    EXPECT_EQ(BandColours[3], "");
    m_folder.unreadable.clear();

    const int opensBeforeTick = m_folder.opens;
    EXPECT_EQ(ReloadBandColours(dm.OptionsTable), 2);
    EXPECT_EQ(m_folder.opens, opensBeforeTick + 1);
    EXPECT_EQ(BandColours[1], "clRed"); // its row went: the last text stays
    EXPECT_EQ(BandColours[2], "$00FF00");
    EXPECT_EQ(BandColours[3], "clBlue");
}

TEST_F(BandDatabase, JobdbBoardGivesEachRowItsBandAndTheWarning)
{
    setOptions({row("Band 1", "clRed"), row("Band 3", "clBlue")});
    std::ostringstream out, err;
    // "Now" is 14:00 on the day the demo rows were dated from.
    const auto civil = paradox::civilFromDay(kToday);
    char at[40];
    std::snprintf(at, sizeof at, "%04lld-%02u-%02u 14:00:00.000", static_cast<long long>(civil.year), civil.month, civil.day);
    ASSERT_EQ(jobdb::runBoard({"--at", at}, out, err, settings()), 0) << err.str();
    EXPECT_EQ(err.str(), "Only two colours have been configured\nPlease use the Custom Color utility\n in the program to correct this error\n");
    std::istringstream lines(out.str());
    std::string line;
    int rows = 0, struck = 0;
    std::set<std::string> bands;
    while (std::getline(lines, line)) {
        ++rows;
        // The eight cells, the band, "struck" or nothing, the text's colour.
        std::vector<std::string> fields;
        std::istringstream cells(line);
        for (std::string field; std::getline(cells, field, '\t');)
            fields.push_back(field);
        ASSERT_EQ(fields.size(), 11u) << line;
        bands.insert(fields[8]);
        const std::string& colour = fields[10];
        if (fields[9] == "struck") {
            ++struck;
            EXPECT_EQ(fields[8], "5") << line;
            EXPECT_EQ(colour, "#000000") << "band 5 is not configured: clNone, the window's text" << line;
        } else {
            EXPECT_EQ(fields[9], "") << line;
        }
        if (fields[8] == "1") {
            EXPECT_EQ(colour, "#ff0000") << line;
        }
        if (fields[8] == "3") {
            EXPECT_EQ(colour, "#0000ff") << line;
        }
        for (const int lamp : {6, 7})
            EXPECT_TRUE(fields[static_cast<std::size_t>(lamp)] == "lit" || fields[static_cast<std::size_t>(lamp)] == "unlit")
                << line;
    }
    EXPECT_GT(rows, 20);
    EXPECT_GT(struck, 0);
    EXPECT_TRUE(bands.count("1") && bands.count("3")) << "bands reached: " << bands.size();
}

} // namespace
