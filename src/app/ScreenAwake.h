#pragma once

#include <memory>
#include <string>

namespace app {

// Holds off the X server's screen saver and the monitor's power saving
// (the screen-saver extension's suspend, which the server applies to DPMS
// too) while it is held. It speaks to the server over a connection of its
// own: should the program end without letting go, even by a crash, the
// server ends the hold with that connection.
class ScreenAwake {
public:
    ScreenAwake();
    ~ScreenAwake();
    ScreenAwake(const ScreenAwake&) = delete;
    ScreenAwake& operator=(const ScreenAwake&) = delete;

    // Holds off, or lets go. Empty when done; otherwise why it could not be.
    std::string hold();
    void release();

private:
    struct Connection;
    std::unique_ptr<Connection> m_connection;
};

} // namespace app
