#include "GridCellText.h"

#include "Field.h"

#include <QDate>
#include <QFontMetrics>
#include <QLocale>

namespace widgets {

namespace {

// Day numbers count 0001-01-01 as day 1, which is Julian day 1721426.
constexpr qint64 kJulianDayOfDayZero = 1721425;

} // namespace

QString cellText(const engine::Field* field)
{
    if (!field || field->isNull())
        return {};
    if (field->kind() == engine::DeclaredKind::Date) {
        const QDate date = QDate::fromJulianDay(field->asDay() + kJulianDayOfDayZero);
        return QLocale::system().toString(date, QLocale::ShortFormat);
    }
    return QString::fromStdString(field->asString());
}

QString elide(const QString& text, const QFontMetrics& fm, int width)
{
    if (fm.horizontalAdvance(text) <= width)
        return text;
    const QString dots = QStringLiteral("...");
    QString cut = text;
    while (!cut.isEmpty() && fm.horizontalAdvance(cut + dots) > width)
        cut.chop(1);
    return cut + dots;
}

} // namespace widgets
