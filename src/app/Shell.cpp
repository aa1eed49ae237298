#include "Shell.h"

#include "Application.h"
#include "FormWindow.h"
#include "JobsDM.h"
#include "LoginDialog.h"
#include "MaximizedShow.h"

#include <QThread>
#include <QTimer>

#include <optional>


namespace app {

Shell::Shell(Application& application, const QString& executablePath, const board::ShowStateSource& showState,
             const board::Clock* clock)
    : m_app(application)
    , m_clock(clock)
    , m_program(*this, application.boxes(), executablePath.toStdString(), showState.requested())
{
    m_app.setApplicationDisplayName(QString());
    m_signals = std::make_unique<EndSignals>([this](const char* name) { m_program.endFromOutside(name); });
}

Shell::~Shell()
{
    m_signals.reset();
    m_pointer.reset(); // before the board's window goes
}

void Shell::hidePointerAfter(int ms)
{
    if (m_objects.window())
        m_pointer = std::make_unique<PointerHider>(*m_objects.window(), ms);
}

board::TActiveJobsForm& Shell::createBoard(board::ShellServices& shell)
{
    return m_objects.createBoard(shell, m_clock);
}

void Shell::createDataModule()
{
    jobdata::DataModuleSettings settings;
    // The module is built on the thread that reads the data; the login
    // dialog is the window's, and that thread waits for its answer.
    settings.loginPrompt = [this](const std::string& databaseName) {
        if (QThread::currentThread() == m_app.thread())
            return askLogin(databaseName);
        std::optional<engine::Login> login;
        QMetaObject::invokeMethod(
            &m_app, [&] { login = askLogin(databaseName); }, Qt::BlockingQueuedConnection);
        return login;
    };
    m_objects.createDataModule(std::move(settings));
}

bool Shell::boardMinimized() const
{
    return m_objects.window() && m_objects.window()->isMinimized();
}

void Shell::showBoardNormal()
{
    if (m_objects.window())
        m_objects.window()->showNormal();
}

void Shell::hideBoard()
{
    if (m_objects.window())
        m_objects.window()->hide();
}

void Shell::coverScreenWithoutWindowManager()
{
    if (m_objects.window())
        app::coverScreenWithoutWindowManager(*m_objects.window());
}

void Shell::runEventLoop()
{
    m_app.exec();
}

void Shell::endEventLoop()
{
    // The request is queued; the loop ends once it is taken.
    QTimer::singleShot(0, &m_app, [] { QCoreApplication::exit(0); });
}


} // namespace app
