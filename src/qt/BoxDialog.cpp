/*
 * Builds an application-modal message box sized to its text. The constructor sets up the label,
 * layout and button first, then passes the text to setText, which breaks it using the label's font
 * and centres the box. A later setText takes the same path, so the box is sized and placed again
 * for each text.
 */
#include "BoxDialog.h"

#include "BoxText.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace widgets {

namespace {

int screenWidth()
{
    // With no primary screen, 1024 still gives the wrapping a width to work from.
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() : 1024;
}

} // namespace

BoxDialog::BoxDialog(const std::string& caption, const std::string& text, bool error)
    : m_error(error)
    , m_label(new QLabel(this))
{
    setWindowTitle(QString::fromStdString(caption));
    setWindowModality(Qt::ApplicationModal);
    // Plain text keeps Qt from reading a message that contains tags as rich text.
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(false);
    // Selectable as the style lets a message box's text be (to copy it).
    m_label->setTextInteractionFlags(Qt::TextInteractionFlags(
        style()->styleHint(QStyle::SH_MessageBox_TextInteractionFlags, nullptr, this)));

    auto* layout = new QGridLayout(this);
    // Ties the dialog to its layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    if (error) {
        auto* icon = new QLabel(this);
        const int side = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, this).pixmap(side, side));
        layout->addWidget(icon, 0, 0, Qt::AlignTop);
    }
    layout->addWidget(m_label, 0, 1, Qt::AlignLeft | Qt::AlignVCenter);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons, 1, 0, 1, 2);
    setText(text);
}

QString BoxDialog::shownText() const
{
    return m_label->text();
}

void BoxDialog::setText(const std::string& text)
{
    m_text = text;
    const board::FontSpec font = m_fonts.remember(m_label->font());
    QString shown;
    for (const std::string& line : board::boxLines(text, board::boxWrapWidth(screenWidth()), m_fonts, font)) {
        if (!shown.isEmpty())
            shown += QLatin1Char('\n');
        shown += QString::fromStdString(line);
    }
    m_label->setText(shown);
    centreOnScreen();
}

void BoxDialog::centreOnScreen()
{
    // The size must be settled first, because the move below takes half of it from the screen's
    // centre.
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

} // namespace widgets
