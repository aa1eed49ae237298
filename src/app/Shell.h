#pragma once

#include "BoxPolicy.h"
#include "ProgramObjects.h"
#include "ShellServices.h"
#include "ShowState.h"

#include <QString>

#include <functional>
#include <memory>

namespace app {

class Application;

// The process: creates the board and then the data module (its program
// objects), shows the board as the system asked, runs the event loop and
// shuts down in order.
class Shell final : public board::ShellServices {
public:
    // `clock`: the board's clock; the system's local clock when none is given.
    Shell(Application& application, const QString& executablePath, const ShowStateSource& showState,
          const board::Clock* clock = nullptr);
    ~Shell() override;

    // Returns the exit status: 0 after the board has closed, 1 after a
    // start-up failure.
    int run();

    std::string title() const override { return m_title.toStdString(); }
    void information(const std::string& text) override;
    void closeMainWindow() override;
    void restoreApplication() override;
    bool applicationMinimized() const override;
    void reportError(const board::FailureReport& failure) override;
    void resolved(const std::string& cause) override;

private:
    bool start();
    void shutDown();

    Application& m_app;
    board::BoxPolicy& m_boxes;
    ProgramObjects m_objects;
    QString m_executable;
    QString m_title;
    const ShowStateSource& m_showState;
    const board::Clock* m_clock;
    bool m_minimized = false;
    bool m_everShown = false;
    bool m_closing = false;
};

} // namespace app
