#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace web::net {

#ifdef _WIN32
using NativeSocket = std::uintptr_t; // SOCKET
#else
using NativeSocket = int;
#endif
// No socket: -1 on Linux, INVALID_SOCKET (every bit set) on Windows.
constexpr NativeSocket kNoSocket = static_cast<NativeSocket>(-1);
// Closes a socket the system gave (SocketPosix.cpp, SocketWin32.cpp).
void closeNative(NativeSocket native);

// A socket, closed when this goes. Every socket made here does not block:
// waits are the wait functions' alone, each with its limit.
class Socket {
public:
    Socket();
    explicit Socket(NativeSocket native);
    ~Socket();
    Socket(Socket&& other) noexcept;
    Socket& operator=(Socket&& other) noexcept;
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    bool valid() const;
    NativeSocket native() const { return m_native; }
    void close();

private:
    NativeSocket m_native;
};

// A listening socket on host:port (port 0: one the system picks), which
// `boundPort` is set to. Throws std::runtime_error in the system's words
// when it cannot listen there.
Socket listenOn(const std::string& host, int port, int& boundPort);

// A connection waiting on `listener`, or an invalid socket when none is.
Socket acceptConnection(const Socket& listener);

enum class Ready { Yes, TimedOut, Failed };
Ready waitUntilReadable(const Socket& socket, std::chrono::milliseconds limit);
Ready waitUntilWritable(const Socket& socket, std::chrono::milliseconds limit);

// What a receive or a send did: bytes moved (> 0), or one of these.
constexpr long kClosedByPeer = 0;
constexpr long kWouldWait = -1;
constexpr long kFailed = -2;
long receiveSome(const Socket& socket, char* buffer, std::size_t size);
long sendSome(const Socket& socket, const char* bytes, std::size_t size);
// No more bytes from this side; the peer reads the end of the answer.
void shutdownSending(const Socket& socket);

} // namespace web::net
