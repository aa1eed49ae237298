// The board's box on Qt: its text broken where the board's rule breaks it
// (half the screen's width), every word kept, its own line breaks kept, and
// the lines shown whole; OK, Enter and Escape close it.

#include "BoxDialog.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

QLabel* textLabel(widgets::BoxDialog& box)
{
    for (QLabel* label : box.findChildren<QLabel*>())
        if (!label->text().isEmpty())
            return label;
    return nullptr;
}

int halfScreen()
{
    return QGuiApplication::primaryScreen()->geometry().width() / 2;
}

// A failure's text much wider than half the screen, with a line break of its
// own and a path wider than half the screen by itself.
std::string longText()
{
    std::string text = "The table /srv/tarrow/data/OrderHead.DB cannot be read:";
    for (int i = 0; i < 12; ++i)
        text += " block " + std::to_string(i + 1) + " points past the end of the file";
    text += "\nOpen it in Paradox and rebuild it: ";
    text += "/srv/tarrow/" + std::string(120, 'x') + ".DB";
    return text;
}

QString words(const QString& text)
{
    return text.simplified();
}

} // namespace

class BoxDialogTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void longLinesBreakAtHalfTheScreen();
    void aShortTextIsOneLine();
    void anotherTextIsLaidOutAndCentredAnew();
    void okEnterAndEscapeClose_data();
    void okEnterAndEscapeClose();
};

void BoxDialogTest::initTestCase()
{
    // A wall's screen (wall-screen.json), wide enough that half of it is more
    // than the 500 pixels at which Qt's own message box would wrap.
    QCOMPARE(QGuiApplication::primaryScreen()->geometry().width(), 1920);
}

void BoxDialogTest::longLinesBreakAtHalfTheScreen()
{
    const std::string text = longText();
    widgets::BoxDialog box("Jobboard", text, true);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QLabel* label = textLabel(box);
    QVERIFY(label);
    QCOMPARE(label->text(), box.shownText());
    QCOMPARE(box.text(), text);

    const QStringList lines = box.shownText().split(QLatin1Char('\n'));
    QVERIFY2(lines.size() > 3, qPrintable(box.shownText()));
    QCOMPARE(words(box.shownText()), words(QString::fromStdString(text)));
    const QFontMetrics metrics(label->font());
    int widest = 0, fitting = 0;
    for (const QString& line : lines) {
        const int width = metrics.horizontalAdvance(line);
        widest = std::max(widest, width);
        if (line.contains(QLatin1Char(' '))) {
            QVERIFY2(width <= halfScreen(), qPrintable(line));
            ++fitting;
        }
    }
    QVERIFY(fitting > 3);
    // The lines use the width the rule gives them.
    QVERIFY2(widest > halfScreen() * 3 / 4, qPrintable(QString::number(widest)));
    // The box's own line break starts a line of its own, and the path wider
    // than half the screen keeps a line of its own, whole.
    QVERIFY(lines.contains(QStringLiteral("Open it in Paradox and rebuild it:")));
    QVERIFY(lines.last().startsWith(QStringLiteral("/srv/tarrow/xxx")));
    // Shown as broken: the label is wide enough for its widest line and does
    // not break them again.
    QVERIFY(!label->wordWrap());
    QVERIFY2(label->width() >= widest, qPrintable(QStringLiteral("%1 < %2").arg(label->width()).arg(widest)));
    QVERIFY(label->height() >= lines.size() * metrics.lineSpacing() - metrics.leading());
}

void BoxDialogTest::aShortTextIsOneLine()
{
    widgets::BoxDialog box("Jobboard", "Form Height = 1012 Width = 1384", false);
    QCOMPARE(box.shownText(), QStringLiteral("Form Height = 1012 Width = 1384"));
    QVERIFY(!box.isError());
    // No icon beside an information box's text.
    QCOMPARE(box.findChildren<QLabel*>().size(), 1);
    widgets::BoxDialog error("Jobboard", "Table is busy", true);
    QCOMPARE(error.findChildren<QLabel*>().size(), 2);
}

void BoxDialogTest::anotherTextIsLaidOutAndCentredAnew()
{
    widgets::BoxDialog box("Jobboard", "short", true);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    const QSize before = box.size();
    box.setText(longText());
    QVERIFY(box.width() > before.width());
    QVERIFY(box.height() > before.height());
    const QPoint screenCentre = QGuiApplication::primaryScreen()->geometry().center();
    QVERIFY(std::abs(box.geometry().center().x() - screenCentre.x()) <= 1);
    QVERIFY(std::abs(box.geometry().center().y() - screenCentre.y()) <= 1);
    QCOMPARE(box.text(), longText());
}

void BoxDialogTest::okEnterAndEscapeClose_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("Escape") << int(Qt::Key_Escape);
    QTest::newRow("OK clicked") << 0;
}

void BoxDialogTest::okEnterAndEscapeClose()
{
    QFETCH(int, key);
    widgets::BoxDialog box("Jobboard", "Table is busy", true);
    bool pressed = false;
    QTimer::singleShot(50, &box, [&] {
        pressed = true;
        if (key)
            QTest::keyClick(&box, static_cast<Qt::Key>(key));
        else
            QTest::mouseClick(box.findChild<QDialogButtonBox*>()->buttons().value(0), Qt::LeftButton);
    });
    QTimer::singleShot(5000, &box, [&] { box.done(42); }); // not closed: the test fails, it does not hang
    const int result = box.exec();
    QVERIFY(pressed);
    QVERIFY(result != 42);
}

QTEST_MAIN(BoxDialogTest)
#include "BoxDialogTest.moc"
