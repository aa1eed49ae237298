#include "Shell.h"

#include "ActiveJobsForm.h"
#include "Application.h"
#include "EngineError.h"
#include "ErrorText.h"
#include "FormWindow.h"
#include "JobsDM.h"
#include "LoginDialog.h"
#include "MaximizedShow.h"

#include <QFileInfo>
#include <QTimer>

#include <cxxabi.h>
#include <memory>
#include <typeinfo>

namespace app {

namespace {

// "engine::EngineError" -> "EngineError": the class name the failure box shows.
QString className(const std::exception& e)
{
    const char* raw = typeid(e).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(raw, nullptr, nullptr, &status), std::free);
    QString name = QString::fromUtf8(status == 0 && demangled ? demangled.get() : raw);
    const qsizetype colons = name.lastIndexOf(QStringLiteral("::"));
    return colons >= 0 ? name.mid(colons + 2) : name;
}

// The two start-up steps; their addresses stand for where a start-up failure arose.
void createBoard(ProgramObjects& objects, Shell& shell, const board::Clock* clock)
{
    objects.createBoard(shell, clock);
}

void createDataModule(ProgramObjects& objects)
{
    jobdata::DataModuleSettings settings;
    settings.loginPrompt = askLogin;
    objects.createDataModule(std::move(settings));
}

} // namespace

Shell::Shell(Application& application, const QString& executablePath, const ShowStateSource& showState,
             const board::Clock* clock)
    : m_app(application)
    , m_boxes(application.boxes())
    , m_executable(executablePath)
    , m_title(QString::fromStdString(board::titleFromExecutable(executablePath.toStdString())))
    , m_showState(showState)
    , m_clock(clock)
{
    m_boxes.setTitle(m_title.toStdString());
    m_app.setApplicationDisplayName(QString());
}

Shell::~Shell() = default;

bool Shell::start()
{
    quintptr where = 0;
    try {
        where = reinterpret_cast<quintptr>(&createBoard);
        createBoard(m_objects, *this, m_clock);
        where = reinterpret_cast<quintptr>(&createDataModule);
        createDataModule(m_objects);
        return true;
    } catch (const std::exception& e) {
        // Ticks must not reach a data module that does not exist: the
        // board's timer stops before the box waits for its answer.
        if (m_objects.board())
            m_objects.board()->stopTimer();
        const auto* engineError = dynamic_cast<const engine::EngineError*>(&e);
        m_boxes.applicationError(className(e).toStdString(), QFileInfo(m_executable).fileName().toStdString(), where,
                                 e.what(), engineError ? engineError->detail() : std::string());
        m_objects.destroy(); // the board, if it was made, and the band texts
        return false;
    }
}

int Shell::run()
{
    if (!start())
        return 1;
    board::TActiveJobsForm& form = *m_objects.board();
    switch (m_showState.requested()) {
    case ShowState::MinimizedNoActivate:
        m_minimized = true;
        break;
    case ShowState::Maximized:
        form.showFirstTime(true);
        m_everShown = true;
        coverScreenWithoutWindowManager(*m_objects.window());
        break;
    case ShowState::Normal:
        form.showFirstTime(false);
        m_everShown = true;
        break;
    }
    if (!m_closing)
        m_app.exec();
    shutDown();
    return 0;
}

void Shell::shutDown()
{
    if (m_objects.window())
        m_objects.window()->hide();
    m_boxes.closeAll();
    m_objects.destroy(); // the data module, then the board, then the band texts
}

void Shell::information(const std::string& text)
{
    m_boxes.information(text);
}

void Shell::closeMainWindow()
{
    if (m_closing)
        return;
    m_closing = true;
    m_boxes.closeAll();
    // The request is queued; the loop ends once it is taken.
    QTimer::singleShot(0, &m_app, [] { QCoreApplication::exit(0); });
}

bool Shell::applicationMinimized() const
{
    return m_minimized || (m_objects.window() && m_objects.window()->isMinimized());
}

void Shell::reportError(const board::FailureReport& failure)
{
    m_boxes.error(failure.message, failure.detail, failure.identity, failure.cause);
}

void Shell::resolved(const std::string& cause)
{
    m_boxes.closeErrors(cause);
}

void Shell::restoreApplication()
{
    board::TActiveJobsForm* form = m_objects.board();
    if (!applicationMinimized() || !form)
        return;
    m_minimized = false;
    if (!m_everShown) {
        m_everShown = true;
        form->showFirstTime(false);
    } else {
        m_objects.window()->showNormal();
    }
}

} // namespace app
