#pragma once

#include <QApplication>

namespace app {

// The application object. Every event passes through notify(); a failure
// that escapes a handler is reported in the error box and the loop goes on.
class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace app
