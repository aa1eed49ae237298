/*
 * Turns tab-separated column entries into records and back, and shares a grid's width among
 * columns by weight.
 */
#include "ColumnFitter.h"

#include <algorithm>

namespace widgets {

std::vector<SelectedEntry> parseSelected(const QStringList& entries)
{
    std::vector<SelectedEntry> out;
    for (const QString& e : entries) {
        const QStringList parts = e.split(QLatin1Char('\t'));
        // value() gives an empty string for a missing part, so a short entry yields 0 characters,
        // an empty title and not read-only.
        SelectedEntry s;
        s.field = parts.value(0);
        bool ok = false;
        s.chars = parts.value(1).toInt(&ok);
        if (!ok || s.chars < 0)
            s.chars = 0;
        s.title = parts.value(2);
        s.readOnly = parts.value(3) == QLatin1String("T");
        out.push_back(s);
    }
    return out;
}

QString formatSelected(const SelectedEntry& e)
{
    return e.field + QLatin1Char('\t') + QString::number(e.chars) + QLatin1Char('\t') + e.title + QLatin1Char('\t')
        + (e.readOnly ? QStringLiteral("T") : QStringLiteral("F"));
}

FittedColumns fitColumns(const std::vector<int>& weights, int clientWidth, int digit)
{
    FittedColumns out;
    if (weights.empty() || digit <= 0)
        return out;
    int w = clientWidth - 2;
    int d = -1;
    for (int weight : weights)
        d += weight + 1;
    // Each share snaps down to whole digits plus 4 pixels, and the last column takes the rest.
    // Weights 12 and 24, width 302, digit 8: w=300, d=37, 13*300/37=105 snaps to 100, leaving 199.
    for (std::size_t i = 0; i < weights.size(); ++i) {
        int l = d > 0 ? static_cast<int>((static_cast<long long>(weights[i]) + 1) * w / d) : 0;
        l = ((l - 4) / digit) * digit + 4;
        l = std::max(l, 2 * digit + 4);
        const int width = i + 1 == weights.size() ? std::max(w, 0) : l;
        out.widths.push_back(width);
        out.chars.push_back((width - 4) / digit);
        w -= l + 1;
        d -= weights[i] + 1;
    }
    return out;
}

} // namespace widgets
