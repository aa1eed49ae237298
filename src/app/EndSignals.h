#pragma once

#include <QObject>

#include <functional>
#include <memory>

class QSocketNotifier;

namespace app {

// SIGTERM (the service stopped, the system shutting down) and SIGINT (Ctrl+C
// at a terminal) end the board as its own close does, on the window's
// thread, instead of killing it where it stands: the handler only writes a
// byte to a pipe, which the event loop reads. While one lives, the two
// signals are taken; its end gives them back to the system.
class EndSignals final : public QObject {
public:
    // `ended` is told the signal's name ("SIGTERM") on the window's thread.
    explicit EndSignals(std::function<void(const char* name)> ended);
    ~EndSignals() override;
    EndSignals(const EndSignals&) = delete;
    EndSignals& operator=(const EndSignals&) = delete;

private:
    void readSignal();

    std::function<void(const char* name)> m_ended;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace app
