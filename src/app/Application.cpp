#include "Application.h"

#include "FailureReport.h"

#include <exception>

namespace app {

Application::Application(int& argc, char** argv)
    : QApplication(argc, argv)
{
    // The board closes the application itself; hiding a window must not.
    setQuitOnLastWindowClosed(false);
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        const board::FailureReport failure = board::failureReport(e, std::string());
        m_boxes.error(QString::fromStdString(failure.message), QString::fromStdString(failure.detail),
                      QString::fromStdString(failure.identity));
    } catch (...) {
        const QString message = QStringLiteral("Unknown failure");
        m_boxes.error(message, QString(), QStringLiteral("text:") + message);
    }
    return false;
}

} // namespace app
