#include "Shell.h"

#include "ActiveJobsForm.h"
#include "Application.h"
#include "BandColours.h"
#include "Boxes.h"
#include "EngineError.h"
#include "ErrorText.h"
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

std::unique_ptr<jobdata::TJobsDM> g_module;
std::unique_ptr<board::TActiveJobsForm> g_board;

void createBoard(Shell& shell)
{
    g_board = std::make_unique<board::TActiveJobsForm>(shell);
    board::ActiveJobsForm = g_board.get();
}

void createDataModule()
{
    jobdata::DataModuleSettings settings;
    settings.loginPrompt = askLogin;
    g_module = std::make_unique<jobdata::TJobsDM>(settings);
}

} // namespace

Shell::Shell(Application& application, const QString& executablePath, const ShowStateSource& showState)
    : m_app(application)
    , m_executable(executablePath)
    , m_title(QString::fromStdString(titleFromExecutable(executablePath.toStdString())))
    , m_showState(showState)
{
    Boxes::setTitle(m_title);
    m_app.setApplicationDisplayName(QString());
}

Shell::~Shell() = default;

bool Shell::start()
{
    quintptr where = 0;
    try {
        where = reinterpret_cast<quintptr>(&createBoard);
        createBoard(*this);
        where = reinterpret_cast<quintptr>(&createDataModule);
        createDataModule();
        return true;
    } catch (const std::exception& e) {
        // Ticks must not reach a data module that does not exist: the
        // board's timer stops before the box waits for its answer.
        if (g_board)
            g_board->stopTimer();
        const auto* engineError = dynamic_cast<const engine::EngineError*>(&e);
        Boxes::applicationError(className(e), QFileInfo(m_executable).fileName(), where, QString::fromUtf8(e.what()),
                                engineError ? QString::fromStdString(engineError->detail()) : QString());
        g_board.reset();
        board::ActiveJobsForm = nullptr;
        board::BandColours.release();
        return false;
    }
}

int Shell::run()
{
    if (!start())
        return 1;
    switch (m_showState.requested()) {
    case ShowState::MinimizedNoActivate:
        m_minimized = true;
        break;
    case ShowState::Maximized:
        g_board->showFirstTime(true);
        m_everShown = true;
        coverScreenWithoutWindowManager(*g_board);
        break;
    case ShowState::Normal:
        g_board->showFirstTime(false);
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
    if (g_board)
        g_board->hide();
    Boxes::closeAll();
    g_module.reset();  // its tables and connection close first
    g_board.reset();   // then the board, whose timer stops with it
    board::ActiveJobsForm = nullptr;
    board::BandColours.release();
}

void Shell::information(const QString& text)
{
    Boxes::information(text);
}

void Shell::closeMainWindow()
{
    if (m_closing)
        return;
    m_closing = true;
    Boxes::closeAll();
    // The request is queued; the loop ends once it is taken.
    QTimer::singleShot(0, &m_app, [] { QCoreApplication::exit(0); });
}

bool Shell::applicationMinimized() const
{
    return m_minimized || (g_board && g_board->isMinimized());
}

void Shell::reportError(const board::FailureReport& failure)
{
    Boxes::error(failure.message, failure.detail, failure.identity, failure.cause);
}

void Shell::resolved(const QString& cause)
{
    Boxes::closeErrors(cause);
}

void Shell::restoreApplication()
{
    if (!applicationMinimized() || !g_board)
        return;
    m_minimized = false;
    if (!m_everShown) {
        m_everShown = true;
        g_board->showFirstTime(false);
    } else {
        g_board->showNormal();
    }
}

} // namespace app
