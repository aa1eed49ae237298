/*
 * Turns SIGTERM and SIGINT into plain calls of stop on a thread of its own, free of the limits on
 * code in a signal handler. The constructor blocks the signals and starts the thread; the
 * destructor ends it with SIGUSR2 and joins it.
 */
#include "StopSignals.h"

#include <csignal>
#include <pthread.h>

namespace web {

namespace {

sigset_t endSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGUSR2); // this object's own, to end its thread
    return set;
}

} // namespace

StopSignals::StopSignals(std::function<void(const char* name)> stop)
{
    const sigset_t set = endSignals();
    // Done before the thread starts, which inherits this mask: sigwait needs the signals blocked,
    // or they would end the process.
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    m_thread = std::thread([set, stop = std::move(stop)] {
        int signal = 0;
        while (sigwait(&set, &signal) == 0) {
            if (signal == SIGUSR2)
                return;
            stop(signal == SIGTERM ? "SIGTERM" : "SIGINT");
        }
    });
}

StopSignals::~StopSignals()
{
    // Sent to that thread alone; being blocked, the signal stays pending if the thread is still
    // inside stop.
    pthread_kill(m_thread.native_handle(), SIGUSR2);
    m_thread.join();
}

} // namespace web
