// A tick that fails: the tables or their folder gone while the board runs.
// Every failing tick reports the same message with the cause "tick" (the
// shell keeps one box for it), nothing is resolved while it fails, the grid
// keeps the rows it had, and the first good tick resolves the cause.

#include "LifecycleRig.h"

#include "DemoDatabase.h"
#include "EngineError.h"
#include "FailureReport.h"
#include "ParadoxError.h"
#include "Field.h"
#include "Waits.h"

#include <QFile>
#include <QImage>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <functional>

using namespace lifecycle;

class TickFailureTest : public QObject {
    Q_OBJECT

private slots:
    void failureReportedUntilItGoes_data();
    void failureReportedUntilItGoes();
    void tableChangedByAnotherProgramShowsAtNextTick();
    void restructureWhileTheBoardRuns_data();
    void restructureWhileTheBoardRuns();
    void aCellThatCannotBeReadIsDrawnEmptyAndReportedOnce();
    void rowsRewrittenSinceTheTickAreReadByANewTickNotReported();
    void failuresAreKnownByTheReadersFaultElseByTheirText();
};

namespace {

using paradox::writer::TableSpec;

std::size_t columnOf(const TableSpec& spec, const std::string& name)
{
    const auto it = std::find_if(spec.columns.begin(), spec.columns.end(), [&](const auto& c) { return c.name == name; });
    if (it == spec.columns.end())
        throw std::runtime_error("no column " + name);
    return static_cast<std::size_t>(it - spec.columns.begin());
}

// Writes the order table anew (every old file of it gone first, as a
// restructure leaves it), from the demo jobs changed by `change`.
void writeOrderTable(JobFolder& folder, const std::function<void(TableSpec&, std::vector<Row>&)>& change)
{
    TableSpec spec = demo::orderTableSpec();
    std::vector<Row> rows = demo::demoJobs(testDay());
    change(spec, rows);
    folder.removeTable("OrderHead");
    paradox::writer::writeTable(folder.dataFolder(), "OrderHead", paradox::writer::buildTable(spec, rows));
}

// Sets the code page a table's header names (bytes 0x6A and 0x6B).
void setCodePage(const std::string& file, std::uint16_t codePage)
{
    QFile f(QString::fromStdString(file));
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.seek(0x6A));
    const char bytes[2] = {static_cast<char>(codePage & 0xFF), static_cast<char>(codePage >> 8)};
    QCOMPARE(f.write(bytes, 2), qint64(2));
}

} // namespace

enum class Restructure {
    LeadingAlphaField,
    LeadingAlphaFieldNoDueDateIndex,
    NoDueDateIndex,
    FieldRetyped,
    DueDateIndexTruncated,
};
Q_DECLARE_METATYPE(Restructure)

enum class Break { OptionsRemoved, OrderTableRemoved, FolderTakenAway };
Q_DECLARE_METATYPE(Break)

void TickFailureTest::failureReportedUntilItGoes_data()
{
    QTest::addColumn<Break>("what");
    QTest::addColumn<QString>("named"); // what the message must name

    QTest::newRow("options table removed") << Break::OptionsRemoved << QStringLiteral("Options.DB");
    QTest::newRow("order table removed") << Break::OrderTableRemoved << QStringLiteral("OrderHead.DB");
    QTest::newRow("data folder taken away") << Break::FolderTakenAway << QStringLiteral("Options.DB");
}

void TickFailureTest::failureReportedUntilItGoes()
{
    QFETCH(Break, what);
    QFETCH(QString, named);
    JobFolder folder;
    Board b(folder);
    b.show();
    b.tick();
    b.tick();
    const QStringList rows = b.listedJobs();
    QCOMPARE(rows.size(), 31);
    b.window().JobsGrid->repaintNow();
    const QImage picture = b.window().JobsGrid->lastPaint().copy();
    const auto bands = b.bands();
    b.shell.calls.clear();

    switch (what) {
    case Break::OptionsRemoved: folder.removeTable("Options"); break;
    case Break::OrderTableRemoved: folder.removeTable("OrderHead"); break;
    case Break::FolderTakenAway: folder.takeFolderAway(); break;
    }
    for (int i = 0; i < 3; ++i)
        b.tick();

    QCOMPARE(b.shell.count("error:tick"), 3);
    QCOMPARE(b.shell.count("resolved:tick"), 0);
    QCOMPARE(b.shell.errorMessages.size(), 3);
    QCOMPARE(b.shell.errorMessages.count(b.shell.errorMessages.first()), 3);
    QVERIFY2(b.shell.errorMessages.first().contains(named), qPrintable(b.shell.errorMessages.first()));
    QCOMPARE(b.shell.count("close"), 0);

    // The board still shows what it showed.
    QCOMPARE(b.listedJobs(), rows);
    QVERIFY(b.bands() == bands);
    b.window().JobsGrid->repaintNow();
    QCOMPARE(b.window().JobsGrid->lastPaint(), picture);
    QVERIFY(b.window().isVisible());

    switch (what) {
    case Break::OptionsRemoved: folder.restoreOptions(); break;
    case Break::OrderTableRemoved: folder.writeJobs(0); break;
    case Break::FolderTakenAway: folder.bringFolderBack(); break;
    }
    b.shell.calls.clear();
    b.tick();
    QCOMPARE(b.shell.calls, QStringList({"restore", "resolved:tick"}));
    QCOMPARE(b.shell.errorMessages.size(), 3);
    QCOMPARE(b.listedJobs(), rows);
}

// A job deleted moves the table header's counts: the board drops it at its
// next tick. Two jobs invoiced in place move no byte of the headers: the
// board takes them at its next whole read of the table, at the latest at
// the twelfth tick after the last (the alias's FullReadEvery, 12 unless set),
// and the ticks before keep the rows they had.
void TickFailureTest::tableChangedByAnotherProgramShowsAtNextTick()
{
    JobFolder folder;
    Board b(folder);
    b.show();
    b.tick();
    const QStringList before = b.listedJobs();
    QCOMPARE(before.size(), 31);

    folder.writeJobs(0, 1);
    QCOMPARE(b.listedJobs(), before);
    b.tick();
    QStringList after = before;
    after.removeAll(QStringLiteral("TM00001"));
    QCOMPARE(after.size(), 30);
    QCOMPARE(b.listedJobs(), after);

    // Now the first two listed jobs invoiced and the third left out: as many
    // records as before, and the headers as they were.
    folder.writeJobs(2, 1);
    int ticks = 0;
    while (b.listedJobs() == after && ticks < 12) {
        b.tick();
        ++ticks;
    }
    after.removeAll(QStringLiteral("TM00002"));
    after.removeAll(QStringLiteral("TM00003"));
    QCOMPARE(after.size(), 28);
    QCOMPARE(b.listedJobs(), after);
    QVERIFY(!b.shell.calls.contains("error:tick"));
}

void TickFailureTest::restructureWhileTheBoardRuns_data()
{
    QTest::addColumn<Restructure>("how");
    QTest::addColumn<QString>("message"); // empty: the tick succeeds
    QTest::addColumn<QString>("detail");  // what the detail begins with

    const QString noIndex = QStringLiteral("JobsTable: No index for fields 'DueDate'");
    QTest::newRow("one more alpha field, first") << Restructure::LeadingAlphaField << QString() << QString();
    QTest::newRow("one more alpha field, first, and no index for DueDate")
        << Restructure::LeadingAlphaFieldNoDueDateIndex << noIndex << QString();
    QTest::newRow("no index for DueDate") << Restructure::NoDueDateIndex << noIndex << QString();
    QTest::newRow("a field retyped") << Restructure::FieldRetyped
                                     << QStringLiteral("JobsTable: Type mismatch for field 'Section', expecting: "
                                                       "String actual: Float")
                                     << QString();
    QTest::newRow("the due-date index truncated") << Restructure::DueDateIndexTruncated << noIndex
                                                  << QStringLiteral("OrderHead.X05 cannot serve as the index: "
                                                                    "unreadable: ");
}

void TickFailureTest::restructureWhileTheBoardRuns()
{
    QFETCH(Restructure, how);
    QFETCH(QString, message);
    QFETCH(QString, detail);
    JobFolder folder;
    Board b(folder);
    b.show();
    b.tick();
    b.tick();
    engine::Table& jobs = b.module().JobsTable;
    jobs.moveTo(4);
    const QString current = QString::fromStdString(jobs.findField("OrderNo")->asString());
    const QStringList rows = b.listedJobs();
    QCOMPARE(rows.size(), 31);
    b.window().JobsGrid->repaintNow();
    const QImage picture = b.window().JobsGrid->lastPaint().copy();
    b.shell.calls.clear();

    auto change = [how](TableSpec& spec, std::vector<Row>& jobRows) {
        switch (how) {
        case Restructure::LeadingAlphaField:
        case Restructure::LeadingAlphaFieldNoDueDateIndex:
            // Placed first, it becomes part of the primary key with OrderNo.
            spec.columns.insert(spec.columns.begin(), {"Branch", paradox::FieldType::Alpha, 20});
            spec.keyFields = 2;
            for (auto& r : jobRows)
                r.insert(r.begin(), std::string("Tarrow"));
            if (how == Restructure::LeadingAlphaFieldNoDueDateIndex)
                spec.indexes.clear();
            break;
        case Restructure::NoDueDateIndex:
            spec.indexes.clear();
            break;
        case Restructure::FieldRetyped: {
            const std::size_t section = columnOf(spec, "Section");
            spec.columns[section].type = paradox::FieldType::Number;
            spec.columns[section].size = 0;
            for (auto& r : jobRows)
                r[section] = 1.0;
            break;
        }
        case Restructure::DueDateIndexTruncated:
            break;
        }
    };
    if (how == Restructure::DueDateIndexTruncated)
        std::filesystem::resize_file(folder.dataFolder() + "/OrderHead.X05", 40); // the table itself unchanged
    else
        writeOrderTable(folder, change);
    for (int i = 0; i < 2; ++i)
        b.tick();

    // The journal says once that the board followed the order program.
    const std::vector<std::string> followed = {
        "followed a restructure of OrderHead.DB: its layout or indexes changed, and it was opened again"};
    if (message.isEmpty()) {
        QCOMPARE(b.shell.calls, QStringList({"restore", "resolved:tick", "restore", "resolved:tick"}));
        QCOMPARE(b.shell.journalled, followed);
        QCOMPARE(b.listedJobs(), rows);
        QCOMPARE(QString::fromStdString(jobs.findField("OrderNo")->asString()), current);
        b.window().JobsGrid->repaintNow();
        QCOMPARE(b.window().JobsGrid->lastPaint(), picture);
        return;
    }
    QCOMPARE(b.shell.calls, QStringList({"restore", "error:tick", "restore", "error:tick"}));
    QCOMPARE(b.shell.errorMessages, QStringList({message, message}));
    QVERIFY(b.shell.journalled.empty());
    const QString firstDetail = QString::fromStdString(b.shell.errors[0].detail);
    QVERIFY2(firstDetail.startsWith(detail), qPrintable(firstDetail));
    if (detail.isEmpty())
        QCOMPARE(firstDetail, QString());
    // One failure: the same identity at each tick.
    QCOMPARE(b.shell.errors[0].identity, b.shell.errors[1].identity);
    // The last good rows stay on the wall.
    QCOMPARE(b.listedJobs(), rows);
    QCOMPARE(QString::fromStdString(jobs.findField("OrderNo")->asString()), current);
    b.window().JobsGrid->repaintNow();
    QCOMPARE(b.window().JobsGrid->lastPaint(), picture);

    // The good table back: the next tick closes the box.
    writeOrderTable(folder, [](TableSpec&, std::vector<Row>&) {});
    b.shell.calls.clear();
    b.tick();
    QCOMPARE(b.shell.calls, QStringList({"restore", "resolved:tick"}));
    QVERIFY2(b.shell.journalled.empty(), "the board never left the layout it had");
    QCOMPARE(b.listedJobs(), rows);
    QCOMPARE(QString::fromStdString(jobs.findField("OrderNo")->asString()), current);
}

void TickFailureTest::aCellThatCannotBeReadIsDrawnEmptyAndReportedOnce()
{
    // The third job listed is named "Cafe"; then "Café" in a table whose code
    // page the reader does not know, so that its name cannot be converted.
    JobFolder folder;
    auto writeName = [&](const std::string& name) {
        writeOrderTable(folder, [&](TableSpec& spec, std::vector<Row>& rows) {
            const std::size_t due = columnOf(spec, "DueDate");
            const std::size_t active = columnOf(spec, "Active");
            const std::size_t invoiced = columnOf(spec, "Invoiced");
            std::vector<std::pair<std::int32_t, std::size_t>> listed;
            for (std::size_t i = 0; i < rows.size(); ++i)
                if (std::get<bool>(rows[i][active]) && !std::get<bool>(rows[i][invoiced]))
                    listed.push_back({std::holds_alternative<paradox::Date>(rows[i][due])
                                          ? std::get<paradox::Date>(rows[i][due]).day
                                          : 0,
                                      i});
            std::stable_sort(listed.begin(), listed.end(),
                             [](const auto& x, const auto& y) { return x.first < y.first; });
            rows[listed.at(2).second][columnOf(spec, "Name")] = name;
        });
    };
    writeName("Cafe");
    Board b(folder);
    b.show();
    b.tick();
    b.tick();
    QCoreApplication::processEvents();
    engine::Table& jobs = b.module().JobsTable;
    const std::string current = jobs.findField("OrderNo")->asString();
    const int recNo = jobs.recNo();
    auto* grid = b.window().JobsGrid;
    grid->repaintNow();
    const QImage healthy = grid->lastPaint().copy();
    const QRect cell = grid->cellRect(1, 2);
    b.shell.calls.clear();

    writeName("Caf\u00e9");
    setCodePage(folder.dataFolder() + "/OrderHead.DB", 777);
    b.tick(); // the refresh succeeds; the repaint meets the name
    QTRY_COMPARE_WITH_TIMEOUT(b.shell.count("error:paint"), 1, testsupport::kEventWaitMs);
    QCOMPARE(b.shell.errors.size(), std::size_t{1});
    QVERIFY2(b.shell.errors[0].message.find("777") != std::string::npos, b.shell.errors[0].message.c_str());
    QVERIFY(b.shell.errors[0].identity.starts_with("reader:"));
    // The table's current row was given back.
    QCOMPARE(jobs.recNo(), recNo);
    QCOMPARE(jobs.findField("OrderNo")->asString(), current);
    // The cell is empty in the grid's own colours; everything else was painted.
    const QImage failing = grid->lastPaint().copy();
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            QCOMPARE(failing.pixel(x, y) | 0xFF000000u, 0xFFFFFFFFu);
    QImage outside = failing;
    QImage expected = healthy;
    for (QImage* image : {&outside, &expected})
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                image->setPixel(x, y, 0xFF000000u);
    QCOMPARE(outside, expected);

    // Readable again: the next repaint resolves the paint's failure.
    writeName("Cafe");
    b.shell.calls.clear();
    b.tick();
    QCoreApplication::processEvents();
    QVERIFY2(b.shell.calls.contains(QStringLiteral("resolved:paint")), qPrintable(b.shell.calls.join(',')));
    QCOMPARE(b.shell.count("error:paint"), 0);
    QCOMPARE(grid->lastPaint(), healthy);
}

void TickFailureTest::rowsRewrittenSinceTheTickAreReadByANewTickNotReported()
{
    // More jobs than the reader keeps checked blocks of, so that rows the
    // grid has not shown yet are read from the file when first painted.
    JobFolder folder;
    const TableSpec spec = demo::orderTableSpec();
    std::vector<Row> jobs = demo::generatedJobs(3000, testDay(), 7u);
    auto writeJobs = [&] {
        paradox::writer::writeTable(folder.dataFolder(), "OrderHead", paradox::writer::buildTable(spec, jobs));
    };
    writeJobs();
    Board b(folder);
    b.show();
    b.tick();
    QCoreApplication::processEvents();
    engine::Table& table = b.module().JobsTable;
    QVERIFY(table.recordCount() > 100);

    // The order program renames every job (every block changes) after the
    // tick; then the board is moved to rows it has no picture of.
    for (auto& row : jobs)
        row[columnOf(spec, "Name")] = std::string("Renamed");
    writeJobs();
    b.shell.calls.clear();
    widgets::GridWidget* grid = b.window().JobsGrid;
    QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
    QCoreApplication::processEvents();

    // No box: the rows met blocks rewritten since the table was read, which
    // is read again, and the rows are made from the new state.
    QCOMPARE(b.shell.count("error:paint"), 0);
    QCOMPARE(table.recNo(), table.recordCount() - 1);
    QCOMPARE(table.findField("Name")->asString(), std::string("Renamed"));
    const board::BoardPicture* picture = grid->grid().picture();
    QVERIFY(picture && !picture->failure);
    const board::PictureRow* last = picture->rowAt(table.recordCount() - 1);
    QVERIFY(last);
    QCOMPARE(last->cells[1].text, std::string("Renamed"));
}

void TickFailureTest::failuresAreKnownByTheReadersFaultElseByTheirText()
{
    using paradox::ErrorKind;
    using paradox::ParadoxError;
    const std::string db = "/srv/tarrow/OrderHead.DB";
    auto identity = [](const std::exception& e) {
        return QString::fromStdString(board::failureReport(e, "tick").identity);
    };
    struct Pair {
        const char* what;
        QString a, b;
        bool same;
    };
    const Pair pairs[] = {
        {"one damage, other numbers",
         identity(engine::EngineError(ParadoxError(ErrorKind::Corrupt, db, "table is damaged: block 3"))),
         identity(engine::EngineError(ParadoxError(ErrorKind::Corrupt, db, "table is damaged: block 9"))), true},
        {"a block changed since the read, and the file caught changing",
         identity(engine::EngineError(paradox::StaleBlockError(db, 2))),
         identity(engine::EngineError(ParadoxError(ErrorKind::Inconsistent, db, "kept changing (block 7)"))), true},
        {"the component's name in front",
         identity(engine::EngineError(ParadoxError(ErrorKind::Missing, db, "missing"))),
         identity(engine::EngineError(ParadoxError(ErrorKind::Missing, db, "missing")).withComponent("JobsTable")),
         true},
        {"another kind of failure of one file",
         identity(engine::EngineError(ParadoxError(ErrorKind::Corrupt, db, "table is damaged"))),
         identity(engine::EngineError(ParadoxError(ErrorKind::Truncated, db, "table is damaged"))), false},
        {"one kind of failure of two files",
         identity(engine::EngineError(ParadoxError(ErrorKind::Corrupt, db, "table is damaged"))),
         identity(engine::EngineError(ParadoxError(ErrorKind::Corrupt, "/srv/tarrow/Options.DB", "table is damaged"))),
         false},
        {"no reader behind it: the same text", identity(engine::EngineError("Incorrectly formed filter expression")),
         identity(std::runtime_error("Incorrectly formed filter expression")), true},
        {"no reader behind it: another text", identity(std::runtime_error("'Pink' is not a valid integer value")),
         identity(std::runtime_error("'Pinky' is not a valid integer value")), false},
    };
    for (const Pair& p : pairs)
        QVERIFY2((p.a == p.b) == p.same, qPrintable(QStringLiteral("%1: %2 / %3").arg(p.what, p.a, p.b)));
    // The detail goes along, apart from the message.
    const auto report = board::failureReport(
        engine::EngineError("JobsTable: No index for fields 'DueDate'").withDetail("OrderHead.X05 is truncated"),
        "tick");
    QCOMPARE(report.message, std::string("JobsTable: No index for fields 'DueDate'"));
    QCOMPARE(report.detail, std::string("OrderHead.X05 is truncated"));
    QCOMPARE(report.cause, std::string("tick"));
}

QTEST_MAIN(TickFailureTest)
#include "TickFailureTest.moc"
