// The board's picture, pixel for pixel, against PNGs painted by an earlier
// build (tests/qt/golden): the demo jobs at the designed 1384 x 1012 and
// at 1920 x 1080, showing the focused cell on an overdue row, lamps true,
// false and blank, overdue rows struck through, all five bands and a name
// that cannot be read; and an empty list at both sizes. They hold the
// picture still while the code that paints it moves, so they are rewritten
// only on purpose, from the build at hand:
//   JOBBOARD_WRITE_GOLDEN=1 QT_QPA_PLATFORM=offscreen build/bin/golden_picture_tests
// A picture holds only for the faces it was painted with (golden/faces.txt):
// where the faces differ the test skips, naming them.

#include "BoardFonts.h"
#include "BoardRig.h"
#include "DemoDatabase.h"
#include "TestDay.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRawFont>
#include <QTest>

#include <algorithm>
#include <map>

namespace {

const QString kGoldenDir = QStringLiteral(JOBBOARD_GOLDEN_DIR);
const QString kMismatchDir = QStringLiteral(JOBBOARD_GOLDEN_MISMATCH_DIR);

bool writingGolden()
{
    const QByteArray v = qgetenv("JOBBOARD_WRITE_GOLDEN");
    return !v.isEmpty() && v != "0";
}

// A face as faceDescription gives it, and which file it came from: two files
// answer to one family name (Wine's Tahoma, Microsoft's), and their 'head'
// tables, which hold the file's checksum and revision, tell them apart.
QString faceRecord(const QFont& font)
{
    const QByteArray head = QRawFont::fromFont(font).fontTable("head");
    const QString file = head.isEmpty()
        ? QStringLiteral("no head table")
        : QStringLiteral("head ")
            + QString::fromLatin1(QCryptographicHash::hash(head, QCryptographicHash::Sha256).toHex().left(16));
    return widgets::faceDescription(font) + QStringLiteral(" (") + file + QStringLiteral(")");
}

// "name: face" lines, one per font of the grid.
using Faces = std::map<QString, QString>;

Faces facesOf(const widgets::GridWidget& grid)
{
    return {{QStringLiteral("data"), faceRecord(grid.dataFont())},
            {QStringLiteral("title"), faceRecord(grid.titleFont())}};
}

QString facesText(const Faces& faces)
{
    QString text;
    for (const auto& [name, face] : faces)
        text += name + QStringLiteral(": ") + face + QLatin1Char('\n');
    return text;
}

Faces parseFaces(const QString& text)
{
    Faces faces;
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qsizetype colon = line.indexOf(QStringLiteral(": "));
        if (colon > 0)
            faces[line.left(colon)] = line.mid(colon + 2);
    }
    return faces;
}

QString facesFile()
{
    return kGoldenDir + QStringLiteral("/faces.txt");
}

// The demo jobs; the job due in ten days is named "Café" in a table whose
// code page the reader does not know, so that its name cannot be converted.
std::vector<boardtest::Row> demoJobsWithAnUnreadableName()
{
    std::vector<boardtest::Row> jobs = demo::demoJobs(testsupport::kTestDay);
    const paradox::Value orderNo = std::string("TM00011"); // OrderNo leads the layout
    const auto job = std::find_if(jobs.begin(), jobs.end(), [&](const boardtest::Row& r) { return r.at(0) == orderNo; });
    if (job == jobs.end())
        qFatal("the demo jobs have no TM00011");
    boardtest::setField(*job, "Name", std::string("Caf\u00e9"));
    return jobs;
}

// Sets the code page OrderHead.DB's header names (bytes 0x6A and 0x6B) to one
// the reader does not know.
void setUnknownCodePage(boardtest::JobFiles& files)
{
    QFile f(QString::fromStdString(files.dataFolder() + "/OrderHead.DB"));
    const char bytes[2] = {static_cast<char>(777 & 0xFF), static_cast<char>(777 >> 8)};
    if (!f.open(QIODevice::ReadWrite) || !f.seek(0x6A) || f.write(bytes, 2) != 2)
        qFatal("cannot set the code page of %s", qPrintable(f.fileName()));
}

QString hex(QRgb rgb)
{
    return QStringLiteral("#%1").arg(rgb & 0xFFFFFFu, 6, 16, QLatin1Char('0'));
}

// Empty when the pictures are equal; otherwise what differs, with the run's
// picture and a map of the differences (red on a pale copy of the golden
// picture) written beside the build's output and named.
QString differences(const QString& name, const QImage& actual, const QImage& golden)
{
    QDir().mkpath(kMismatchDir);
    const QString actualFile = kMismatchDir + QLatin1Char('/') + name + QStringLiteral("-actual.png");
    const QString diffFile = kMismatchDir + QLatin1Char('/') + name + QStringLiteral("-diff.png");
    QFile::remove(actualFile);
    QFile::remove(diffFile);
    const auto saved = [](const QImage& image, const QString& file) {
        return image.save(file) ? file : QStringLiteral("(could not write %1)").arg(file);
    };
    if (actual.size() != golden.size())
        return QStringLiteral("%1: the picture is %2x%3, the golden one %4x%5; this run's picture: %6")
            .arg(name).arg(actual.width()).arg(actual.height()).arg(golden.width()).arg(golden.height())
            .arg(saved(actual, actualFile));

    QImage diff(actual.size(), QImage::Format_RGB32);
    qint64 count = 0;
    QPoint first;
    for (int y = 0; y < actual.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(actual.constScanLine(y));
        const auto* g = reinterpret_cast<const QRgb*>(golden.constScanLine(y));
        auto* d = reinterpret_cast<QRgb*>(diff.scanLine(y));
        for (int x = 0; x < actual.width(); ++x) {
            if ((a[x] & 0xFFFFFFu) != (g[x] & 0xFFFFFFu)) {
                if (count++ == 0)
                    first = QPoint(x, y);
                d[x] = qRgb(255, 0, 0);
            } else {
                const int pale = 200 + qGray(g[x]) * 55 / 255;
                d[x] = qRgb(pale, pale, pale);
            }
        }
    }
    if (count == 0)
        return {};
    return QStringLiteral("%1: %2 pixels differ, the first at (%3,%4): %5 here, %6 in the golden picture; "
                          "this run's picture: %7; the differences: %8")
        .arg(name).arg(count).arg(first.x()).arg(first.y())
        .arg(hex(actual.pixel(first)), hex(golden.pixel(first)), saved(actual, actualFile), saved(diff, diffFile));
}

} // namespace

enum class Jobs { DemoWithAnUnreadableName, None };
Q_DECLARE_METATYPE(Jobs)

class GoldenPictureTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void boardPaintsAsRecorded_data();
    void boardPaintsAsRecorded();
};

void GoldenPictureTest::initTestCase()
{
    // The faces are the form's own choice; any board shows them.
    boardtest::BoardRig rig(std::vector<boardtest::Row>{});
    const Faces here = facesOf(rig.grid());
    if (writingGolden()) {
        QDir().mkpath(kGoldenDir);
        QFile file(facesFile());
        QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(file.fileName()));
        QVERIFY(file.write(facesText(here).toUtf8()) > 0);
        return;
    }
    QFile file(facesFile());
    QVERIFY2(file.open(QIODevice::ReadOnly),
             qPrintable(QStringLiteral("%1 is missing: run with JOBBOARD_WRITE_GOLDEN=1 to paint the pictures")
                            .arg(file.fileName())));
    const Faces recorded = parseFaces(QString::fromUtf8(file.readAll()));
    QStringList differ;
    for (const auto& [name, face] : here) {
        const auto it = recorded.find(name);
        const QString was = it == recorded.end() ? QStringLiteral("none") : it->second;
        if (was != face)
            differ << QStringLiteral("%1 font is %2 here, %3 in the pictures").arg(name, face, was);
    }
    if (!differ.isEmpty())
        QSKIP(qPrintable(QStringLiteral("the golden pictures were painted with other faces: ")
                         + differ.join(QStringLiteral("; "))));
}

void GoldenPictureTest::boardPaintsAsRecorded_data()
{
    QTest::addColumn<Jobs>("jobs");
    QTest::addColumn<QSize>("window");
    QTest::newRow("jobs-1384x1012") << Jobs::DemoWithAnUnreadableName << QSize(1384, 1012);
    QTest::newRow("jobs-1920x1080") << Jobs::DemoWithAnUnreadableName << QSize(1920, 1080);
    QTest::newRow("empty-1384x1012") << Jobs::None << QSize(1384, 1012);
    QTest::newRow("empty-1920x1080") << Jobs::None << QSize(1920, 1080);
}

void GoldenPictureTest::boardPaintsAsRecorded()
{
    QFETCH(Jobs, jobs);
    QFETCH(QSize, window);
    const QString name = QString::fromLatin1(QTest::currentDataTag());

    const bool demo = jobs == Jobs::DemoWithAnUnreadableName;
    boardtest::BoardRig rig = demo ? boardtest::BoardRig(demoJobsWithAnUnreadableName(), setUnknownCodePage)
                                   : boardtest::BoardRig(std::vector<boardtest::Row>{});
    QVERIFY(rig.show());
    widgets::FormWindow& form = rig.window();
    widgets::GridWidget& grid = rig.grid();
    form.resize(window);
    QCOMPARE(form.size(), window);
    if (demo) {
        // The focused cell: the name of the third job, which is overdue.
        QTest::keyClick(&grid, Qt::Key_Down);
        QTest::keyClick(&grid, Qt::Key_Down);
        QTest::keyClick(&grid, Qt::Key_Right);
    }
    grid.repaintNow();
    const QImage picture = grid.lastPaint().convertToFormat(QImage::Format_RGB32);
    QCoreApplication::processEvents(); // a failed paint is reported once it is over

    // The pictures show what they are said to show.
    QVERIFY(grid.gridFocused());
    if (demo) {
        QCOMPARE(rig.jobs().recordCount(), 31);
        QCOMPARE(QString::fromStdString(rig.currentOrderNo()), QStringLiteral("TM00002"));
        QVERIFY(!rig.shell.errors.empty());
        for (const board::FailureReport& e : rig.shell.errors) {
            QCOMPARE(e.cause, std::string("paint"));
            QVERIFY2(e.message.find("777") != std::string::npos, e.message.c_str());
        }
    } else {
        QVERIFY(rig.jobs().isEmpty());
        QVERIFY2(rig.shell.errorMessages.isEmpty(), qPrintable(rig.shell.errorMessages.join(QLatin1Char('|'))));
    }

    const QString goldenFile = kGoldenDir + QLatin1Char('/') + name + QStringLiteral(".png");
    if (writingGolden()) {
        QVERIFY2(picture.save(goldenFile), qPrintable(goldenFile));
        qInfo("wrote %s", qPrintable(goldenFile));
    }
    QImage golden;
    QVERIFY2(golden.load(goldenFile),
             qPrintable(QStringLiteral("%1 is missing: run with JOBBOARD_WRITE_GOLDEN=1 to paint it").arg(goldenFile)));
    golden = golden.convertToFormat(QImage::Format_RGB32);
    const QString problem = differences(name, picture, golden);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

QTEST_MAIN(GoldenPictureTest)
#include "GoldenPictureTest.moc"
