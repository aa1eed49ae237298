#include "LifecycleRig.h"

#include "BandColours.h"
#include "DemoDatabase.h"
#include "Field.h"
#include "ValueText.h"

#include <QFile>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

namespace lifecycle {

namespace fs = std::filesystem;

std::int32_t testDay()
{
    return static_cast<std::int32_t>(paradox::dayFromCivil(2024, 1, 15));
}

double at(int hour, int minute, int second, int ms, int year, int month, int day)
{
    return board::encodeDateTime(year, month, day, hour, minute, second, ms);
}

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
    if (!m_dir.isValid())
        throw std::runtime_error("no temporary folder");
    m_data = m_dir.filePath(QStringLiteral("jobs")).toStdString();
    fs::create_directories(m_data);
    writeJobs(0);
    writeOptions(bands);
    m_aliasFile = m_dir.filePath(QStringLiteral("aliases.ini")).toStdString();
    QFile file(QString::fromStdString(m_aliasFile));
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write the alias file");
    file.write(("[TarrowData]\nDriver=PARADOX\nPath=" + m_data + "\n").c_str());
}

void JobFolder::writeOptions(const std::vector<int>& bands)
{
    paradox::writer::writeTable(m_data, "Options",
                                paradox::writer::buildTable(demo::optionsTableSpec(), optionRows(bands)));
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
    paradox::writer::writeTable(m_data, "OrderHead", paradox::writer::buildTable(spec, rows));
}

void JobFolder::removeTable(const std::string& stem)
{
    for (const auto& entry : fs::directory_iterator(m_data))
        if (entry.path().stem().string() == stem)
            fs::remove(entry.path());
}

void JobFolder::takeFolderAway()
{
    fs::rename(m_data, m_data + ".away");
}

void JobFolder::bringFolderBack()
{
    fs::rename(m_data + ".away", m_data);
}

jobdata::DataModuleSettings JobFolder::settings() const
{
    jobdata::DataModuleSettings settings;
    settings.aliasFiles = std::vector<std::string>{m_aliasFile};
    settings.readOptions.sleep = [](std::chrono::milliseconds) {};
    settings.opener = opener;
    return settings;
}

void RecordingShell::information(const QString& text)
{
    calls.push_back(QStringLiteral("information"));
    informations.push_back(text);
    if (whileBoxOpen)
        whileBoxOpen(text);
    ++boxesReturned;
}

void RecordingShell::closeMainWindow()
{
    calls.push_back(QStringLiteral("close"));
}

void RecordingShell::restoreApplication()
{
    calls.push_back(QStringLiteral("restore"));
    if (board && board->isMinimized())
        board->showNormal();
}

bool RecordingShell::applicationMinimized() const
{
    return board && board->isMinimized();
}

void RecordingShell::reportError(const board::FailureReport& failure)
{
    calls.push_back(QStringLiteral("error:") + failure.cause);
    errorMessages.push_back(failure.message);
    errors.push_back(failure);
}

void RecordingShell::resolved(const QString& cause)
{
    calls.push_back(QStringLiteral("resolved:") + cause);
}

Board::Board(JobFolder& folder)
{
    board::TActiveJobsForm& board = m_objects.createBoard(shell, &clock);
    board.stopTimer();
    shell.board = &board;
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
