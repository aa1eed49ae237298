#pragma once

#include "AccessKey.h"
#include "SnapshotStore.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace httplib {
class Server;
struct Request;
struct Response;
}

namespace board {
class Clock;
}

namespace web {

// How the server listens and what it allows.
struct ServerSettings {
    std::string host = "127.0.0.1";
    int port = 8080; // 0: a port the system picks
    std::optional<AccessKey> key;
    // How long one read or write of a request may wait.
    std::chrono::milliseconds requestTimeout{5000};
    std::size_t threads = 8; // requests answered at once; more wait their turn
};

// The web view's HTTP server: GET and HEAD only (405 with an Allow header
// for any other method), the page and its script and style from the binary,
// /rows.json and /health from the latest snapshot, never a file from disk,
// and the security headers on every answer. A request with something wrong
// with it is answered with an error status and ends only its connection.
class WebServer {
public:
    // Says what the box would say of a read that has not answered; nothing
    // while none is waiting. Must not read a file.
    using Unanswered = std::function<std::optional<std::string>()>;

    WebServer(ServerSettings settings, std::shared_ptr<const SnapshotStore> store, const board::Clock& clock,
              Unanswered unanswered);
    ~WebServer();
    WebServer(const WebServer&) = delete;
    WebServer& operator=(const WebServer&) = delete;

    // Binds the address; returns the port bound. Throws std::runtime_error
    // in the system's words when it cannot.
    int bind();
    // Answers requests until stop(); returns false when listening failed.
    bool serve();
    // Ends serve() from any thread (a signal's thread, a test); one that
    // comes before serve() has begun listening is not seen by it.
    void stop();
    // Whether serve() is listening.
    bool running() const;

private:
    void route();
    bool allowed(const httplib::Request& request, httplib::Response& response) const;
    void answerRows(httplib::Response& response) const;
    void answerHealth(httplib::Response& response) const;

    ServerSettings m_settings;
    std::shared_ptr<const SnapshotStore> m_store;
    const board::Clock& m_clock;
    Unanswered m_unanswered;
    std::unique_ptr<httplib::Server> m_server;
};

} // namespace web
