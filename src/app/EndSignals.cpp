#include "EndSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace app {

namespace {

// The pipe's ends. Plain integers: the handler may touch nothing else, and
// they outlive every object (a signal can come while statics are destroyed).
int g_readEnd = -1;
int g_writeEnd = -1;

void onSignal(int number)
{
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    if (g_writeEnd >= 0)
        (void)!::write(g_writeEnd, &byte, 1);
    errno = saved;
}

void take(int number, void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(number, &action, nullptr);
}

} // namespace

EndSignals::EndSignals(std::function<void(const char* name)> ended)
    : m_ended(std::move(ended))
{
    int ends[2];
    if (g_readEnd >= 0 || ::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    g_readEnd = ends[0];
    g_writeEnd = ends[1];
    m_notifier = std::make_unique<QSocketNotifier>(g_readEnd, QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] { readSignal(); });
    take(SIGTERM, onSignal);
    take(SIGINT, onSignal);
}

EndSignals::~EndSignals()
{
    if (!m_notifier)
        return;
    take(SIGTERM, SIG_DFL);
    take(SIGINT, SIG_DFL);
    m_notifier.reset();
    const int readEnd = g_readEnd, writeEnd = g_writeEnd;
    g_writeEnd = g_readEnd = -1;
    ::close(writeEnd);
    ::close(readEnd);
}

void EndSignals::readSignal()
{
    unsigned char byte = 0;
    while (::read(g_readEnd, &byte, 1) == 1)
        if (m_ended)
            m_ended(byte == SIGINT ? "SIGINT" : "SIGTERM");
}

} // namespace app
