#pragma once

#include "HttpRequest.h"
#include "HttpResponse.h"
#include "RequestParser.h"
#include "Socket.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace web {

// How much of the machine the service may give its clients.
struct ServiceLimits {
    RequestLimits request;
    // How long a client may take to send its request's head, and again to
    // take its answer; a client still sending after that is closed.
    std::chrono::milliseconds requestTimeout{5000};
    std::size_t threads = 8;  // connections answered at once
    std::size_t waiting = 32; // accepted connections queued for a thread; more are told 503 at once
};

// A small HTTP/1.1 server: one request per connection (each answer closes
// it), a fixed set of threads, a bounded queue, a time limit for a
// request's head and for its answer, and a bounded head (RequestLimits).
// Nothing a client sends reaches the handler unless it parsed as a sound
// head; what did not is answered by `refusal` with its status. A handler
// that throws is answered with refusal(500).
class HttpService {
public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;
    using Refusal = std::function<HttpResponse(int status)>;

    HttpService(ServiceLimits limits, Handler handler, Refusal refusal);
    ~HttpService();
    HttpService(const HttpService&) = delete;
    HttpService& operator=(const HttpService&) = delete;

    // Listens on host:port (0: a port the system picks) and returns the
    // port. Throws std::runtime_error in the system's words when it cannot.
    int bind(const std::string& host, int port);
    // Answers connections until stop(); true when it ended by stop(), false
    // when it was not bound or the listening socket failed.
    bool serve();
    // Ends serve() from any thread; sticky, so a stop that comes before
    // serve() ends it at once. Connections in hand are given up.
    void stop();
    bool running() const { return m_running.load(); }

private:
    void work();
    void answer(net::Socket& connection);
    bool readHead(net::Socket& connection, ParsedHead& head);
    void refuseAtOnce(net::Socket& connection, int status);
    void sendAll(net::Socket& connection, const std::string& bytes);
    void closeGently(net::Socket& connection);
    // Waits for the socket in slices, so that stop() is seen within one.
    net::Ready waitUntil(const net::Socket& socket, bool forReading, std::chrono::steady_clock::time_point deadline);

    ServiceLimits m_limits;
    Handler m_handler;
    Refusal m_refusal;
    net::Socket m_listener;
    std::atomic<bool> m_stopping{false};
    std::atomic<bool> m_running{false};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<net::Socket> m_waiting;
    std::vector<std::thread> m_workers;
};

} // namespace web
