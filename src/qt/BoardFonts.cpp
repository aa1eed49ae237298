#include "BoardFonts.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

namespace widgets {

namespace {

const char* const kWineFonts = "/usr/share/wine/fonts/";

// Loads Wine's faces once, for families the system lacks.
void loadMissingFaces()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    const QStringList families = QFontDatabase::families();
    struct Face {
        const char* family;
        const char* files[2];
    };
    const Face faces[] = {
        {"Tahoma", {"tahoma.ttf", "tahomabd.ttf"}},
        {"MS Sans Serif", {"ms_sans_serif.ttf", nullptr}},
    };
    for (const auto& face : faces) {
        if (families.contains(QString::fromLatin1(face.family), Qt::CaseInsensitive))
            continue;
        for (const char* file : face.files)
            if (file && QFileInfo::exists(QString::fromLatin1(kWineFonts) + QString::fromLatin1(file)))
                QFontDatabase::addApplicationFont(QString::fromLatin1(kWineFonts) + QString::fromLatin1(file));
    }
}

} // namespace

QFont boardFont(const QString& family, int pixelHeight, bool bold)
{
    loadMissingFaces();
    // The face asked for, then the nearest ones: Wine's MS Sans Serif is a
    // bitmap face of one size only, so at other sizes Tahoma stands in.
    const QStringList candidates = {family, QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"),
                                    QStringLiteral("Liberation Sans")};
    const QStringList installed = QFontDatabase::families();
    for (const QString& face : candidates) {
        if (!installed.contains(face, Qt::CaseInsensitive))
            continue;
        QFont font(face);
        font.setPixelSize(pixelHeight);
        font.setBold(bold);
        font.setStyleHint(QFont::SansSerif);
        const QFontInfo info(font);
        // A bitmap face answers with its own size; the window font's 11
        // pixels are served by its 13-pixel cell, as on Windows.
        if (info.pixelSize() == pixelHeight || (pixelHeight <= 13 && info.pixelSize() <= 13))
            return font;
    }
    QFont font(QStringLiteral("sans-serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}

QString faceDescription(const QFont& font)
{
    const QFontInfo info(font);
    return info.family() + (info.bold() ? QStringLiteral(" bold") : QString()) + QStringLiteral(" ")
        + QString::number(info.pixelSize()) + QStringLiteral("px");
}

} // namespace widgets
