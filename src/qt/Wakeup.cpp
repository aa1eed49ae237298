/*
 * Moves bytes through a pipe into the event loop: a write wakes the notifier, and drain() empties
 * the pipe, calling m_received for each byte.
 */
#include "Wakeup.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

namespace widgets {

Wakeup::Wakeup(std::function<void(unsigned char byte)> received)
    : m_received(std::move(received))
{
    int ends[2];
    // Non-blocking, so that a full pipe does not hold up send() and an empty one ends drain()
    // instead of hanging the loop.
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_readEnd = ends[0];
    m_writeEnd = ends[1];
    m_notifier = std::make_unique<QSocketNotifier>(m_readEnd, QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] { drain(); });
}

Wakeup::~Wakeup()
{
    // The notifier goes first, so it does not watch a descriptor already closed.
    m_notifier.reset();
    if (m_writeEnd >= 0)
        ::close(m_writeEnd);
    if (m_readEnd >= 0)
        ::close(m_readEnd);
}

void Wakeup::send(unsigned char byte) const
{
    // A full pipe holds wake-ups enough: the loop drains it all at once.
    if (m_writeEnd >= 0)
        (void)!::write(m_writeEnd, &byte, 1);
}

void Wakeup::drain()
{
    unsigned char bytes[64];
    for (;;) {
        const ssize_t got = ::read(m_readEnd, bytes, sizeof bytes);
        // With 70 bytes waiting, the reads give 64, then 6, then -1 for the empty pipe.
        if (got <= 0)
            return;
        for (ssize_t i = 0; i < got; ++i)
            if (m_received)
                m_received(bytes[i]);
    }
}

} // namespace widgets
