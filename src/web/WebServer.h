#pragma once

#include "AccessKey.h"
#include "HttpRequest.h"
#include "HttpResponse.h"
#include "SnapshotStore.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace board {
class Clock;
}

namespace web {

class HttpService;

// How the server listens and what it allows.
struct ServerSettings {
    std::string host = "127.0.0.1";
    int port = 8080; // 0: a port the system picks
    std::optional<AccessKey> key;
    // How long a client may take to send a request's head, and to take its answer.
    std::chrono::milliseconds requestTimeout{5000};
    std::size_t threads = 8; // requests answered at once; a few more wait their turn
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
    // comes before serve() ends it as soon as it begins.
    void stop();
    // Whether serve() is listening.
    bool running() const;

    // The answer to a sound request, security headers included. Reads no
    // file: the rows come from the latest snapshot.
    HttpResponse answer(const HttpRequest& request) const;
    // The answer to a request refused with `status` before it was read whole.
    static HttpResponse refusal(int status);

private:
    std::optional<HttpResponse> refusedByKey(const HttpRequest& request) const;
    HttpResponse answerRows() const;
    HttpResponse answerHealth() const;

    ServerSettings m_settings;
    std::shared_ptr<const SnapshotStore> m_store;
    const board::Clock& m_clock;
    Unanswered m_unanswered;
    // Listening on a loopback address: requests naming another host are refused.
    bool m_thisMachineOnly;
    std::unique_ptr<HttpService> m_service;
};

} // namespace web
