/*
 * Gives the server its sockets on Linux: listenOn resolves the address and takes the first result
 * that binds, acceptConnection takes waiting connections from it, and bytes then go through
 * receiveSome and sendSome. No socket made here blocks, so kWouldWait is the caller's cue to use
 * waitUntilReadable or waitUntilWritable before it tries again. A poll, accept, receive or send
 * that a signal interrupts is repeated here and does not reach the caller as a failure.
 */
#include "Socket.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace web::net {

namespace {

Ready waitFor(const Socket& socket, short events, std::chrono::milliseconds limit)
{
    pollfd watched{socket.native(), events, 0};
    // A negative limit would make poll wait without end, so it counts as 0: a look that returns at
    // once.
    const int timeout = static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, limit.count()));
    for (;;) {
        const int n = ::poll(&watched, 1, timeout);
        if (n > 0)
            return Ready::Yes; // an error or a hang-up is found by the read or write that follows
        if (n == 0)
            return Ready::TimedOut;
        if (errno != EINTR)
            return Ready::Failed;
    }
}

} // namespace

void closeNative(NativeSocket native)
{
    ::close(native);
}

Socket listenOn(const std::string& host, int port, int& boundPort)
{
    const std::string where = host + ":" + std::to_string(port);
    addrinfo hints{};
    // IPv4 and IPv6 are both welcome; a name may give several addresses, which are tried in turn
    // below.
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found)
        throw std::runtime_error("Cannot listen on " + where + " (the address is not known here)");
    std::string why = "the address is not this machine's, or the port is taken";
    Socket listener;
    for (addrinfo* a = found; a && !listener.valid(); a = a->ai_next) {
        // The flags are set as the socket is made, so no program started in between inherits it. A
        // candidate that is not kept closes at the end of its turn.
        Socket candidate(::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol));
        if (!candidate.valid())
            continue;
        // Lets a restarted server take its port again while old connections to it still linger in
        // TIME_WAIT.
        const int yes = 1;
        ::setsockopt(candidate.native(), SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        // The errno tested below is that of the bind or listen that failed, so no other call may
        // come in between.
        if (::bind(candidate.native(), a->ai_addr, a->ai_addrlen) == 0 && ::listen(candidate.native(), 64) == 0)
            listener = std::move(candidate);
        else if (errno == EACCES)
            why = "a port below 1024 wants the administrator";
    }
    ::freeaddrinfo(found);
    if (!listener.valid())
        throw std::runtime_error("Cannot listen on " + where + " (" + why + ")");
    // Port 0 was only a request, so the port really bound is read back. It comes in network byte
    // order, 8080 as the bytes 1F 90, hence ntohs.
    sockaddr_storage bound{};
    socklen_t length = sizeof bound;
    ::getsockname(listener.native(), reinterpret_cast<sockaddr*>(&bound), &length);
    boundPort = bound.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port)
                                            : ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
    return listener;
}

Socket acceptConnection(const Socket& listener)
{
    for (;;) {
        // On Linux an accepted socket does not take these flags from the listener, so they are
        // asked for again.
        const int native = ::accept4(listener.native(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        // Nothing waiting (EAGAIN) and a real failure look the same to the caller: an invalid
        // socket.
        if (native >= 0 || errno != EINTR)
            return Socket(native >= 0 ? native : kNoSocket);
    }
}

Ready waitUntilReadable(const Socket& socket, std::chrono::milliseconds limit)
{
    return waitFor(socket, POLLIN, limit);
}

Ready waitUntilWritable(const Socket& socket, std::chrono::milliseconds limit)
{
    return waitFor(socket, POLLOUT, limit);
}

// recv and send rather than read and write: the bytes a process reads
// through read() are what the kernel counts as its reads of files (rchar),
// which the benchmarks use to see what the data folder cost.
long receiveSome(const Socket& socket, char* buffer, std::size_t size)
{
    for (;;) {
        const ssize_t n = ::recv(socket.native(), buffer, size, 0);
        // 0 is the peer's end of sending, the same value as kClosedByPeer; size must be above 0,
        // or an empty read would look like it.
        if (n >= 0)
            return static_cast<long>(n);
        if (errno == EINTR)
            continue;
        return errno == EAGAIN || errno == EWOULDBLOCK ? kWouldWait : kFailed;
    }
}

long sendSome(const Socket& socket, const char* bytes, std::size_t size)
{
    for (;;) {
        const ssize_t n = ::send(socket.native(), bytes, size, MSG_NOSIGNAL); // a gone peer is no SIGPIPE
        if (n > 0)
            return static_cast<long>(n);
        if (n < 0 && errno == EINTR)
            continue;
        // errno means something only when n is negative. A send of 0 bytes counts as kFailed,
        // since a plain 0 would read as kClosedByPeer.
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) ? kWouldWait : kFailed;
    }
}

void shutdownSending(const Socket& socket)
{
    ::shutdown(socket.native(), SHUT_WR);
}

} // namespace web::net
