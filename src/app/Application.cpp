#include "Application.h"

#include "Boxes.h"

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
        Boxes::error(QString::fromUtf8(e.what()));
    } catch (...) {
        Boxes::error(QStringLiteral("Unknown failure"));
    }
    return false;
}

} // namespace app
