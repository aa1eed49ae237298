#pragma once

namespace board {

// Services the database layer needs on the user-interface thread: COM on
// Windows, nothing elsewhere. Lives for the whole run.
class PlatformInit {
public:
    PlatformInit();
    ~PlatformInit();
    PlatformInit(const PlatformInit&) = delete;
    PlatformInit& operator=(const PlatformInit&) = delete;

private:
#ifdef _WIN32
    bool m_initialised = false;
#endif
};

} // namespace board
