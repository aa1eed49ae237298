/*
 * Writes a folder of order and options tables from the demo data and opens a board with its data
 * module on it, for the lifecycle tests to drive. The folder is filled as it is constructed, so a
 * board can be built on it at once, and either table can be rewritten later. The board is created
 * before the module and is told last that its data is ready.
 */
#include "LifecycleRig.h"

#include "BandColours.h"
#include "DemoDatabase.h"
#include "Field.h"

#include <algorithm>

namespace lifecycle {

std::string bandText(int band)
{
    // Bands count from 1, so band 1 reads texts[0]; band must lie in 1 to 5.
    static const char* const texts[] = {"clMaroon", "clOlive", "clGreen", "clBlue", "clRed"};
    return texts[band - 1];
}

std::vector<Row> optionRows(const std::vector<int>& bands)
{
    std::vector<Row> rows;
    for (int k : bands)
        rows.push_back({"Band " + std::to_string(k), bandText(k)});
    rows.push_back({std::string("Company"), std::string("Tarrow Memorials")});
    rows.push_back({std::string("VAT Rate"), std::string("20")});
    return rows;
}

JobFolder::JobFolder()
    : JobFolder(std::vector<int>{1, 2, 3, 4, 5})
{
}

JobFolder::JobFolder(const std::vector<int>& bands)
{
    writeJobs(0);
    writeOptions(bands);
}

void JobFolder::writeOptions(const std::vector<int>& bands)
{
    writeTable("Options", paradox::writer::buildTable(demo::optionsTableSpec(), optionRows(bands)));
}

void JobFolder::writeJobs(int invoiced, int deleted)
{
    const auto spec = demo::orderTableSpec();
    auto column = [&](const std::string& name) {
        const auto it = std::find_if(spec.columns.begin(), spec.columns.end(),
                                     [&](const auto& c) { return c.name == name; });
        return static_cast<std::size_t>(it - spec.columns.begin());
    };
    std::vector<Row> rows;
    for (auto& row : demo::demoJobs(testDay())) {
        const bool listed = std::get<bool>(row[column("Active")]) && !std::get<bool>(row[column("Invoiced")]);
        // Both counts run down over listed jobs only: with invoiced 1 and deleted 1, the first
        // listed job is kept but marked, the second is dropped, and the rest pass unchanged.
        if (listed && invoiced > 0) {
            row[column("Invoiced")] = true;
            --invoiced;
        } else if (listed && deleted > 0) {
            --deleted;
            continue;
        }
        rows.push_back(std::move(row));
    }
    testsupport::JobFolder::writeJobs(rows);
}

Board::Board(JobFolder& folder)
{
    board::TActiveJobsForm& board = m_objects.createBoard(shell, &clock);
    board.stopTimer();
    shell.board = m_objects.window();
    m_objects.createDataModule(folder.settings());
    m_objects.board()->dataReady();
}

Board::~Board() = default; // the module first, then the board, then the band texts

std::array<std::string, 5> Board::bands() const
{
    std::array<std::string, 5> texts;
    for (int k = 1; k <= 5; ++k)
        texts[static_cast<std::size_t>(k - 1)] = board::BandColours[k];
    return texts;
}

QStringList Board::listedJobs()
{
    engine::Table& table = module().JobsTable;
    // The walk moves the cursor of the module's own table, so the record number is kept here and
    // put back afterwards.
    const int current = table.recNo();
    QStringList names;
    for (table.first(); !table.eof(); table.next())
        names.push_back(QString::fromStdString(table.findField("OrderNo")->asString()));
    table.moveTo(current);
    return names;
}

} // namespace lifecycle
