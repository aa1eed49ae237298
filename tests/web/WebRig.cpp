/*
 * Gives the web tests a plain HTTP client over sockets and a running server to aim it at. A
 * request goes out on a new loopback connection, the reply is collected until the server closes,
 * and the bytes are then split into status, headers and body. The close is what marks the end of a
 * reply, so a server that keeps the connection open makes the client wait out its limit. The rig
 * ties a jobs reader and a server to one shared snapshot store and runs the server on its own
 * thread, which has to end before those parts are destroyed.
 */
#include "WebRig.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace webtest {

namespace {

// The client's few calls on either system's sockets (blocking ones: a test
// client may wait).
#ifdef _WIN32
using ClientSocket = SOCKET;
constexpr int kNoSignal = 0;
void closeSocket(ClientSocket s) { ::closesocket(s); }
int pollSocket(pollfd* p, int timeout) { return ::WSAPoll(p, 1, timeout); }
bool startSockets()
{
    // Winsock refuses socket calls until this has succeeded in the process.
    WSADATA data;
    return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
}
#else
using ClientSocket = int;
// Sending to a peer that has closed would otherwise raise SIGPIPE and end the whole test program;
// with the flag, send just returns an error. Windows has no such signal, hence the 0 there.
constexpr int kNoSignal = MSG_NOSIGNAL;
void closeSocket(ClientSocket s) { ::close(s); }
int pollSocket(pollfd* p, int timeout) { return ::poll(p, 1, timeout); }
bool startSockets() { return true; }
#endif

ClientSocket connectTo(int port)
{
    // A static local is initialised once, even when several threads connect at the same time.
    static const bool started = startSockets();
    const ClientSocket s = ::socket(AF_INET, SOCK_STREAM, 0);
    // The cast makes one test fit both systems: -1 as an int, and all bits set as the unsigned
    // SOCKET.
    if (!started || s == static_cast<ClientSocket>(-1))
        throw std::runtime_error("socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // No object owns the socket yet, so it has to be closed before the throw.
        closeSocket(s);
        throw std::runtime_error("connect");
    }
    return s;
}

void sendAll(ClientSocket s, const std::string& bytes)
{
    std::size_t sent = 0;
    // One send may take only part of the bytes, so the loop goes on from where the last one
    // stopped.
    while (sent < bytes.size()) {
        const auto n = ::send(s, bytes.data() + sent, static_cast<int>(bytes.size() - sent), kNoSignal);
        if (n <= 0)
            return; // the server may close early on a request it refuses
        sent += static_cast<std::size_t>(n);
    }
}

// Reads until the peer closes or `limit` passes; false when it passed.
bool readUntilClosed(ClientSocket s, std::string& text, std::chrono::seconds limit)
{
    // The deadline is fixed once, so a server that trickles bytes cannot extend it.
    const auto until = std::chrono::steady_clock::now() + limit;
    char buffer[4096];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        // Besides ending the wait, this keeps a negative timeout from reaching poll, where it
        // would mean waiting without end.
        if (left.count() <= 0)
            return false;
        pollfd p{s, POLLIN, 0};
        // Neither a timeout nor an interrupted call is an answer; the loop goes back to check the
        // deadline.
        if (pollSocket(&p, static_cast<int>(left.count())) <= 0)
            continue;
        const auto n = ::recv(s, buffer, sizeof buffer, 0);
        if (n <= 0)
            return true; // closed (or reset)
        text.append(buffer, static_cast<std::size_t>(n));
    }
}

// Leaves the status at 0 when the text does not start as an HTTP/1.1 reply or its header block
// never ended.
Answer parse(const std::string& text)
{
    Answer answer;
    const auto end = text.find("\r\n\r\n");
    if (text.rfind("HTTP/1.1 ", 0) != 0 || end == std::string::npos)
        return answer;
    // "HTTP/1.1 " is nine characters long, so the three after it are the code: "HTTP/1.1 404 Not
    // Found" gives 404.
    answer.status = std::stoi(text.substr(9, 3));
    std::size_t at = text.find("\r\n") + 2;
    // `end` is where the last header line's own line break starts. That line is still read, then
    // `at` becomes end + 2 and the loop stops. With no headers at all, it starts there.
    while (at < end) {
        const std::size_t lineEnd = text.find("\r\n", at);
        const std::string line = text.substr(at, lineEnd - at);
        const auto colon = line.find(':');
        if (colon != std::string::npos) {
            std::string name = line.substr(0, colon);
            // Taken as unsigned char because tolower is undefined for negative values.
            std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
            std::string value = line.substr(colon + 1);
            // A value of blanks only becomes empty, as npos erases everything.
            value.erase(0, value.find_first_not_of(' '));
            // When a name comes twice, the later value replaces the earlier one.
            answer.headers[name] = value;
        }
        at = lineEnd + 2;
    }
    answer.body = text.substr(end + 4);
    return answer;
}

} // namespace

Answer rawExchange(int port, const std::string& request, std::chrono::seconds limit)
{
    const ClientSocket s = connectTo(port);
    sendAll(s, request);
    std::string text;
    // The result is not needed: after a timeout, whatever has arrived is parsed, and an incomplete
    // header block shows as status 0.
    readUntilClosed(s, text, limit);
    closeSocket(s);
    return parse(text);
}

Answer request(int port, const std::string& method, const std::string& target, const std::string& headerLines)
{
    return rawExchange(port, method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                                 + headerLines + "\r\n");
}

RawConnection::RawConnection(int port) : m_socket(static_cast<std::intptr_t>(connectTo(port))) {}

RawConnection::~RawConnection()
{
    closeSocket(static_cast<ClientSocket>(m_socket));
}

void RawConnection::send(const std::string& bytes)
{
    sendAll(static_cast<ClientSocket>(m_socket), bytes);
}

// An empty string means that the server closed without sending anything, which differs from no
// value, when it had not closed in time.
std::optional<std::string> RawConnection::waitForClose(std::chrono::seconds limit)
{
    std::string text;
    if (!readUntilClosed(static_cast<ClientSocket>(m_socket), text, limit))
        return std::nullopt;
    return text;
}

bool waitFor(const std::function<bool()>& done, std::chrono::seconds limit)
{
    const auto until = std::chrono::steady_clock::now() + limit;
    // The condition is tested before the deadline, so one that already holds succeeds whatever the
    // limit.
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

WebRig::WebRig(const testsupport::JobFolder& folder, testsupport::SettableClock& clock)
    : WebRig(folder, clock, Options{})
{
}

WebRig::WebRig(const testsupport::JobFolder& folder, testsupport::SettableClock& clock, Options options)
    : m_store(std::make_shared<web::SnapshotStore>())
{
    web::JobsReader::Settings reads;
    reads.module = folder.settings();
    reads.clock = &clock;
    reads.period = options.period;
    m_reader = std::make_unique<web::JobsReader>(reads, m_store);
    web::ServerSettings settings;
    settings.port = 0;
    settings.key = options.key;
    settings.requestTimeout = options.requestTimeout;
    settings.threads = options.threads;
    web::JobsReader* reader = m_reader.get();
    // The lambda keeps a plain pointer to the reader, so the server must be destroyed before the
    // reader.
    m_server = std::make_unique<web::WebServer>(settings, m_store, clock, [reader] { return reader->unanswered(); });
    // Bound before the thread starts, so the port the system chose for 0 is known here.
    m_port = m_server->bind();
    m_serving = std::thread([this] { m_server->serve(); });
    waitFor([this] { return m_server->running(); });
}

// The order matters: stop() lets serve() return, and the join makes sure that its thread no longer
// uses the server. Only then does the server go, and after it the reader that its lambda points
// to. Destroying a thread that was not joined would terminate the program.
WebRig::~WebRig()
{
    m_server->stop();
    m_serving.join();
    m_server.reset();
    m_reader.reset();
}

bool WebRig::waitForFirstRead()
{
    // A failed read counts as well, so a test about an unreadable folder does not wait out the
    // limit.
    return waitFor([this] {
        const auto snapshot = m_store->latest();
        return snapshot->readAt.has_value() || snapshot->failure.has_value();
    });
}

} // namespace webtest
