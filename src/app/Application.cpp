#include "Application.h"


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
        m_boxes.escaped(&e);
    } catch (...) {
        m_boxes.escaped(nullptr);
    }
    return false;
}

} // namespace app
