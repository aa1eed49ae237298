#include "HttpService.h"

#include <cstring>
#include <exception>

namespace web {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The longest a wait goes without looking whether the service is stopping.
constexpr milliseconds kSlice{100};
// After its answer a connection is drained for this long at most (and of
// this much at most), so that what the client sent beyond its head (a
// POST's body) does not turn the close into a reset that loses the answer.
constexpr milliseconds kDrainFor{1000};
constexpr std::size_t kDrainBytes = 64 * 1024;

} // namespace

HttpService::HttpService(ServiceLimits limits, Handler handler, Refusal refusal)
    : m_limits(limits), m_handler(std::move(handler)), m_refusal(std::move(refusal))
{
}

HttpService::~HttpService()
{
    stop();
    for (std::thread& worker : m_workers)
        if (worker.joinable())
            worker.join();
}

int HttpService::bind(const std::string& host, int port)
{
    int bound = 0;
    m_listener = net::listenOn(host, port, bound);
    return bound;
}

bool HttpService::serve()
{
    if (!m_listener.valid())
        return false;
    m_running = true;
    for (std::size_t i = 0; i < std::max<std::size_t>(1, m_limits.threads); ++i)
        m_workers.emplace_back([this] { work(); });
    bool failed = false;
    while (!m_stopping.load()) {
        const net::Ready ready = net::waitUntilReadable(m_listener, kSlice);
        if (ready == net::Ready::Failed) {
            failed = true;
            break;
        }
        if (ready == net::Ready::TimedOut)
            continue;
        net::Socket connection = net::acceptConnection(m_listener);
        if (!connection.valid()) {
            // Gone before it was taken, or out of descriptors: not a busy loop.
            std::this_thread::sleep_for(milliseconds(20));
            continue;
        }
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_waiting.size() >= m_limits.waiting) {
            lock.unlock();
            // Every thread busy and the queue full: say so now rather than
            // keep the client waiting.
            refuseAtOnce(connection, 503);
            continue;
        }
        m_waiting.push_back(std::move(connection));
        lock.unlock();
        m_wake.notify_one();
    }
    m_stopping = true;
    m_wake.notify_all();
    for (std::thread& worker : m_workers)
        worker.join();
    m_workers.clear();
    m_waiting.clear();
    m_running = false;
    return !failed;
}

void HttpService::stop()
{
    m_stopping = true;
    m_wake.notify_all();
}

void HttpService::work()
{
    for (;;) {
        net::Socket connection;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping.load() || !m_waiting.empty(); });
            if (m_stopping.load())
                return;
            connection = std::move(m_waiting.front());
            m_waiting.pop_front();
        }
        answer(connection);
    }
}

void HttpService::answer(net::Socket& connection)
{
    ParsedHead head;
    if (!readHead(connection, head))
        return;
    HttpResponse response;
    bool headOnly = false;
    if (head.state == ParsedHead::State::Complete) {
        headOnly = head.request.method == "HEAD";
        try {
            response = m_handler(head.request);
        } catch (const std::exception&) {
            response = m_refusal(500);
        }
    } else {
        response = m_refusal(head.status);
    }
    sendAll(connection, response.serialized(headOnly));
    closeGently(connection);
}

// Reads until the head is complete or refused; false when the client went,
// failed or took too long (then it is closed with no more said, or with 408
// when it had begun a request).
bool HttpService::readHead(net::Socket& connection, ParsedHead& head)
{
    const Clock::time_point deadline = Clock::now() + m_limits.requestTimeout;
    std::string buffer;
    std::size_t lineStart = 0; // where the line not yet ended begins
    char chunk[4096];
    for (;;) {
        const net::Ready ready = waitUntil(connection, true, deadline);
        if (ready != net::Ready::Yes) {
            if (ready == net::Ready::TimedOut && !buffer.empty() && !m_stopping.load())
                refuseAtOnce(connection, 408);
            return false;
        }
        const long n = net::receiveSome(connection, chunk, sizeof chunk);
        if (n == net::kWouldWait)
            continue;
        if (n <= 0)
            return false;
        const bool newLine = std::memchr(chunk, '\n', static_cast<std::size_t>(n)) != nullptr;
        buffer.append(chunk, static_cast<std::size_t>(n));
        // The head is parsed again only when a line has ended or the one
        // being sent is already too long, so a client sending a byte at a
        // time costs one parse a line, and a head holds at most
        // headerLines + 2 of them before it is refused.
        if (!newLine && buffer.size() - lineStart <= m_limits.request.lineBytes
            && buffer.size() <= m_limits.request.headBytes)
            continue;
        head = parseRequestHead(buffer, m_limits.request);
        if (head.state != ParsedHead::State::Incomplete)
            return true;
        lineStart = buffer.rfind('\n') + 1;
    }
}

// A refusal's few bytes fit any socket's buffer: sent without waiting.
void HttpService::refuseAtOnce(net::Socket& connection, int status)
{
    const std::string bytes = m_refusal(status).serialized(false);
    net::sendSome(connection, bytes.data(), bytes.size());
}

void HttpService::sendAll(net::Socket& connection, const std::string& bytes)
{
    const Clock::time_point deadline = Clock::now() + m_limits.requestTimeout;
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const long n = net::sendSome(connection, bytes.data() + sent, bytes.size() - sent);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n != net::kWouldWait || waitUntil(connection, false, deadline) != net::Ready::Yes)
            return;
    }
}

void HttpService::closeGently(net::Socket& connection)
{
    net::shutdownSending(connection);
    const Clock::time_point deadline = Clock::now() + std::min(kDrainFor, m_limits.requestTimeout);
    std::size_t drained = 0;
    char chunk[4096];
    while (drained < kDrainBytes && waitUntil(connection, true, deadline) == net::Ready::Yes) {
        const long n = net::receiveSome(connection, chunk, sizeof chunk);
        if (n == net::kWouldWait)
            continue;
        if (n <= 0)
            break;
        drained += static_cast<std::size_t>(n);
    }
    connection.close();
}

net::Ready HttpService::waitUntil(const net::Socket& socket, bool forReading, Clock::time_point deadline)
{
    for (;;) {
        if (m_stopping.load())
            return net::Ready::Failed;
        const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return net::Ready::TimedOut;
        const milliseconds wait = std::min(left, kSlice);
        const net::Ready ready = forReading ? net::waitUntilReadable(socket, wait) : net::waitUntilWritable(socket, wait);
        if (ready != net::Ready::TimedOut)
            return ready;
    }
}

} // namespace web
