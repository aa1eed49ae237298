/*
 * Builds message boxes on the stack and shows them through run(), which lists each one in m_open
 * while its own event loop spins. Because that loop goes on delivering events, further calls can
 * arrive before the first returns, and they find the waiting boxes through m_open. Cause and
 * identity travel as dynamic properties on the box itself, so no second table has to be kept in
 * step.
 */
#include "Boxes.h"

#include "ErrorText.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <algorithm>
#include <vector>

namespace app {

namespace {

const char* const kCause = "jobboardCause";
const char* const kIdentity = "jobboardIdentity";

// The size is settled first, since the offset is half of it: on a 1920 by 1080 screen at the
// origin, a 400 by 200 box goes to (759, 439).
void centreOnScreen(QMessageBox& box)
{
    box.adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        box.move(area.center() - QPoint(box.width() / 2, box.height() / 2));
    }
}

} // namespace

void Boxes::setTitle(const QString& title)
{
    m_title = title;
}

QString Boxes::title() const
{
    return m_title;
}

void Boxes::run(QMessageBox& box, const QString& cause)
{
    box.setProperty(kCause, cause);
    box.setWindowModality(Qt::ApplicationModal);
    // Without this Qt guesses the format, and a message that looks like HTML would be rendered as
    // markup.
    box.setTextFormat(Qt::PlainText);
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    centreOnScreen(box);
    m_open.emplace_back(&box);
    box.exec();
    // Removed by address, not as the last entry: the list may have changed while exec() ran. The
    // second pass drops entries whose box was destroyed.
    m_open.erase(std::remove(m_open.begin(), m_open.end(), QPointer<QMessageBox>(&box)), m_open.end());
    m_open.erase(std::remove(m_open.begin(), m_open.end(), QPointer<QMessageBox>()), m_open.end());
}

void Boxes::information(const QString& text)
{
    QMessageBox box;
    box.setWindowTitle(m_title);
    box.setIcon(QMessageBox::NoIcon);
    box.setText(text);
    run(box);
}

QString Boxes::errorText(const QString& message, const QString& detail)
{
    const QString text = QString::fromStdString(runtimeMessage(message.toStdString()));
    return detail.isEmpty() ? text : text + QLatin1Char('\n') + detail;
}

void Boxes::error(const QString& message, const QString& detail, const QString& identity, const QString& cause)
{
    const QString text = errorText(message, detail);
    for (const auto& open : m_open)
        if (open && open->icon() == QMessageBox::Critical && open->property(kIdentity).toString() == identity) {
            if (open->text() != text) {
                // New wording can change the box's size, so it is centred again; the same wording
                // leaves it where the user may have moved it.
                open->setText(text);
                centreOnScreen(*open);
            }
            return;
        }
    QMessageBox box;
    box.setWindowTitle(m_title);
    box.setIcon(QMessageBox::Critical);
    box.setText(text);
    box.setProperty(kIdentity, identity);
    run(box, cause);
}

void Boxes::closeErrors(const QString& cause)
{
    // A copy is walked, so whatever reject() sets off may change m_open. A box beneath a newer one
    // leaves exec() only after the newer one's loop has ended.
    const auto open = m_open;
    for (const auto& box : open)
        if (box && box->icon() == QMessageBox::Critical && box->property(kCause).toString() == cause)
            box->reject();
}

void Boxes::applicationError(const QString& className, const QString& module, quintptr address,
                             const QString& message, const QString& detail)
{
    QMessageBox box;
    box.setWindowTitle(QStringLiteral("Application Error"));
    box.setIcon(QMessageBox::Critical);
    // Padded to eight hexadecimal digits: 0x4a1 reads 000004A1. All four texts are then filled in
    // by one arg() call, so a percent sign in the message is not taken for a placeholder.
    const QString where = QStringLiteral("%1").arg(address, 8, 16, QLatin1Char('0')).toUpper();
    QString text = QStringLiteral("Exception %1 in module %2 at %3.\n%4")
                       .arg(className, module, where, QString::fromStdString(startupMessage(message.toStdString())));
    if (!detail.isEmpty())
        text += QLatin1Char('\n') + detail;
    box.setText(text);
    run(box);
}

void Boxes::closeAll()
{
    const auto open = m_open;
    for (const auto& box : open)
        if (box)
            box->reject();
}

int Boxes::openCount() const
{
    return static_cast<int>(std::count_if(m_open.begin(), m_open.end(), [](const auto& b) { return !b.isNull(); }));
}

} // namespace app
