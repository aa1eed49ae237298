/*
 * Keeps one owner for each socket handle: a move hands it over and leaves kNoSocket behind, so
 * that the handle is closed once, by its last holder.
 */
#include "Socket.h"

namespace web::net {

Socket::Socket() : m_native(kNoSocket) {}
Socket::Socket(NativeSocket native) : m_native(native) {}
Socket::~Socket() { close(); }
Socket::Socket(Socket&& other) noexcept : m_native(other.m_native) { other.m_native = kNoSocket; }
Socket& Socket::operator=(Socket&& other) noexcept
{
    // Moved onto itself, it would close the very socket it goes on holding.
    if (this != &other) {
        close();
        m_native = other.m_native;
        other.m_native = kNoSocket;
    }
    return *this;
}
bool Socket::valid() const { return m_native != kNoSocket; }
void Socket::close()
{
    if (m_native != kNoSocket)
        closeNative(m_native);
    m_native = kNoSocket;
}

} // namespace web::net
