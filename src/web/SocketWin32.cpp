/*
 * Gives the server its sockets on Windows. listenOn starts Winsock before anything else; the other
 * functions need a socket and so expect that it has run. Each socket, listening or accepted, is
 * set not to block and not to be inherited by child processes after it is made. Winsock does not
 * set errno, so failures are read from WSAGetLastError and turned into the kWouldWait, kFailed and
 * Ready values of the shared header.
 */
#include "Socket.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <mutex>
#include <stdexcept>

namespace web::net {

namespace {

// Winsock is started once for the program's life and never stopped: a
// socket closed during the program's end must still find it running.
void startWinsock()
{
    static std::once_flag once;
    // A start that throws leaves the flag unset, so the next listenOn tries again.
    std::call_once(once, [] {
        WSADATA data;
        if (::WSAStartup(MAKEWORD(2, 2), &data) != 0)
            throw std::runtime_error("Cannot use the network (Winsock 2.2 is not available)");
    });
}

Ready waitFor(const Socket& socket, short events, std::chrono::milliseconds limit)
{
    WSAPOLLFD watched{static_cast<SOCKET>(socket.native()), events, 0};
    // WSAPoll, too, takes a negative timeout as no limit at all.
    const int timeout = static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, limit.count()));
    const int n = ::WSAPoll(&watched, 1, timeout);
    if (n > 0)
        return Ready::Yes;
    return n == 0 ? Ready::TimedOut : Ready::Failed;
}

bool makeNonBlocking(SOCKET s)
{
    u_long yes = 1;
    return ::ioctlsocket(s, FIONBIO, &yes) == 0;
}

} // namespace

void closeNative(NativeSocket native)
{
    ::closesocket(static_cast<SOCKET>(native));
}

Socket listenOn(const std::string& host, int port, int& boundPort)
{
    // getaddrinfo is itself a Winsock call and would fail before the start.
    startWinsock();
    const std::string where = host + ":" + std::to_string(port);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found)
        throw std::runtime_error("Cannot listen on " + where + " (the address is not known here)");
    Socket listener;
    // The first address that can be listened on wins; a candidate that fails is closed as its turn
    // ends, before the next is tried.
    for (addrinfo* a = found; a && !listener.valid(); a = a->ai_next) {
        Socket candidate(::socket(a->ai_family, a->ai_socktype, a->ai_protocol));
        if (!candidate.valid())
            continue;
        const SOCKET s = static_cast<SOCKET>(candidate.native());
        // No other program may take the port while this one listens on it.
        BOOL yes = TRUE;
        ::setsockopt(s, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&yes), sizeof yes);
        ::SetHandleInformation(reinterpret_cast<HANDLE>(s), HANDLE_FLAG_INHERIT, 0);
        // The socket stops blocking before it listens, so that no accept on it waits.
        if (makeNonBlocking(s) && ::bind(s, a->ai_addr, static_cast<int>(a->ai_addrlen)) == 0 && ::listen(s, 64) == 0)
            listener = std::move(candidate);
    }
    ::freeaddrinfo(found);
    // The reasons are not told apart here: one message covers every address that failed.
    if (!listener.valid())
        throw std::runtime_error("Cannot listen on " + where
                                 + " (the address is not this machine's, or the port is taken)");
    sockaddr_storage bound{};
    int length = sizeof bound;
    ::getsockname(static_cast<SOCKET>(listener.native()), reinterpret_cast<sockaddr*>(&bound), &length);
    boundPort = bound.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port)
                                            : ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
    return listener;
}

Socket acceptConnection(const Socket& listener)
{
    const SOCKET s = ::accept(static_cast<SOCKET>(listener.native()), nullptr, nullptr);
    // No connection waiting and a failed accept both come back as an invalid socket.
    if (s == INVALID_SOCKET)
        return Socket();
    // Owned from here on: if makeNonBlocking fails, accepted closes the connection as the function
    // returns.
    Socket accepted(static_cast<NativeSocket>(s));
    ::SetHandleInformation(reinterpret_cast<HANDLE>(s), HANDLE_FLAG_INHERIT, 0);
    return makeNonBlocking(s) ? std::move(accepted) : Socket();
}

Ready waitUntilReadable(const Socket& socket, std::chrono::milliseconds limit)
{
    return waitFor(socket, POLLRDNORM, limit);
}

Ready waitUntilWritable(const Socket& socket, std::chrono::milliseconds limit)
{
    return waitFor(socket, POLLWRNORM, limit);
}

long receiveSome(const Socket& socket, char* buffer, std::size_t size)
{
    // recv takes its size as an int, so one call is cut to 1 << 20 = 1048576 bytes; a larger
    // buffer takes several calls to fill.
    const int n = ::recv(static_cast<SOCKET>(socket.native()), buffer, static_cast<int>(std::min<std::size_t>(size, 1 << 20)), 0);
    if (n >= 0)
        return n;
    return ::WSAGetLastError() == WSAEWOULDBLOCK ? kWouldWait : kFailed;
}

long sendSome(const Socket& socket, const char* bytes, std::size_t size)
{
    // At most 1048576 bytes go in one call: of 3000000 the caller gets back 1048576 or less and
    // must send the rest itself from there.
    const int n = ::send(static_cast<SOCKET>(socket.native()), bytes, static_cast<int>(std::min<std::size_t>(size, 1 << 20)), 0);
    if (n > 0)
        return n;
    // The error is asked for only when n is negative; 0 bytes sent is kFailed, as 0 would mean
    // kClosedByPeer.
    return n < 0 && ::WSAGetLastError() == WSAEWOULDBLOCK ? kWouldWait : kFailed;
}

void shutdownSending(const Socket& socket)
{
    ::shutdown(static_cast<SOCKET>(socket.native()), SD_SEND);
}

} // namespace web::net
