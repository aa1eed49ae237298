#include "QtBoxHost.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

namespace widgets {

namespace {

void centreOnScreen(QMessageBox& box)
{
    box.adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        box.move(area.center() - QPoint(box.width() / 2, box.height() / 2));
    }
}

} // namespace

void QtBoxHost::run(const std::string& caption, const std::string& text, Kind kind,
                    const std::function<void(Id)>& opened)
{
    QMessageBox box;
    box.setWindowTitle(QString::fromStdString(caption));
    box.setIcon(kind == Kind::Information ? QMessageBox::NoIcon : QMessageBox::Critical);
    box.setText(QString::fromStdString(text));
    box.setWindowModality(Qt::ApplicationModal);
    box.setTextFormat(Qt::PlainText);
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    centreOnScreen(box);
    const Id id = ++m_last;
    m_open.emplace(id, &box);
    if (opened)
        opened(id);
    box.exec();
    m_open.erase(id);
}

void QtBoxHost::setText(Id box, const std::string& text)
{
    const auto it = m_open.find(box);
    if (it == m_open.end() || !it->second)
        return;
    it->second->setText(QString::fromStdString(text));
    centreOnScreen(*it->second);
}

void QtBoxHost::close(Id box)
{
    const auto it = m_open.find(box);
    if (it != m_open.end() && it->second)
        it->second->reject();
}

} // namespace widgets
