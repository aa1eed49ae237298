#include "EndSignals.h"

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace app {

namespace {

// The pipe's end the handler writes to. A plain integer: the handler may
// touch nothing else, and a signal can come while statics are destroyed.
volatile int g_writeEnd = -1;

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
    : m_wakeup([ended = std::move(ended)](unsigned char number) {
        if (ended)
            ended(number == SIGINT ? "SIGINT" : "SIGTERM");
    })
{
    if (!m_wakeup.works() || g_writeEnd >= 0)
        return;
    g_writeEnd = m_wakeup.writeEnd();
    take(SIGTERM, onSignal);
    take(SIGINT, onSignal);
    m_taken = true;
}

EndSignals::~EndSignals()
{
    if (!m_taken)
        return;
    take(SIGTERM, SIG_DFL);
    take(SIGINT, SIG_DFL);
    g_writeEnd = -1;
}

} // namespace app
