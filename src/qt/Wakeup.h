#pragma once

#include <QObject>

#include <functional>
#include <memory>

class QSocketNotifier;

namespace widgets {

// A pipe the window's event loop watches: any thread, or a signal handler,
// writes a byte to it (send(), or write() on writeEnd()), and the loop hands
// each byte to `received` on the window's thread. The writer touches no Qt
// object and takes no lock of Qt's, so it is safe from a thread that may
// still be running while the process ends through exit(), and what it hands
// over is ordered by the pipe, as ThreadSanitizer sees.
class Wakeup final : public QObject {
public:
    explicit Wakeup(std::function<void(unsigned char byte)> received);
    ~Wakeup() override;
    Wakeup(const Wakeup&) = delete;
    Wakeup& operator=(const Wakeup&) = delete;

    // False when no pipe could be made (then send() does nothing).
    bool works() const { return m_writeEnd >= 0; }
    int writeEnd() const { return m_writeEnd; }
    void send(unsigned char byte) const;

private:
    void drain();

    std::function<void(unsigned char)> m_received;
    int m_readEnd = -1;
    int m_writeEnd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace widgets
