#include "LifecycleRig.h"

#include "BandColours.h"
#include "DemoDatabase.h"
#include "Field.h"

#include <algorithm>

namespace lifecycle {

std::string bandText(int band)
{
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

void JobFolder::writeJobs(int invoiced)
{
    const auto spec = demo::orderTableSpec();
    auto column = [&](const std::string& name) {
        const auto it = std::find_if(spec.columns.begin(), spec.columns.end(),
                                     [&](const auto& c) { return c.name == name; });
        return static_cast<std::size_t>(it - spec.columns.begin());
    };
    std::vector<Row> rows = demo::demoJobs(testDay());
    for (auto& row : rows) {
        if (invoiced <= 0)
            break;
        const bool listed = std::get<bool>(row[column("Active")]) && !std::get<bool>(row[column("Invoiced")]);
        if (listed) {
            row[column("Invoiced")] = true;
            --invoiced;
        }
    }
    testsupport::JobFolder::writeJobs(rows);
}

Board::Board(JobFolder& folder)
{
    board::TActiveJobsForm& board = m_objects.createBoard(shell, &clock);
    board.stopTimer();
    shell.board = m_objects.window();
    m_objects.createDataModule(folder.settings());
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
    const int current = table.recNo();
    QStringList names;
    for (table.first(); !table.eof(); table.next())
        names.push_back(QString::fromStdString(table.findField("OrderNo")->asString()));
    table.moveTo(current);
    return names;
}

} // namespace lifecycle
