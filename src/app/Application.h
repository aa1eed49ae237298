#pragma once

#include "BoxPolicy.h"
#include "QtBoxHost.h"

#include <QApplication>

namespace app {

// The application object. Every event passes through notify(); a failure
// that escapes a handler is reported in the error box and the loop goes on.
// It holds the program's boxes, which outlive the board and the data module.
class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    board::BoxPolicy& boxes() { return m_boxes; }

private:
    widgets::QtBoxHost m_boxHost;
    board::BoxPolicy m_boxes{m_boxHost};
};

} // namespace app
