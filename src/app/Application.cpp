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
        m_boxes.error(failure.message, failure.detail, failure.identity);
    } catch (...) {
        const std::string message = "Unknown failure";
        m_boxes.error(message, {}, "text:" + message);
    }
    return false;
}

} // namespace app
