#pragma once

#include "JobFolder.h"
#include "JobsReader.h"
#include "SettableClock.h"
#include "SnapshotStore.h"
#include "WebServer.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace webtest {

// An answer as a client sees it.
struct Answer {
    int status = 0; // 0: no answer
    std::map<std::string, std::string> headers; // names in lower case
    std::string body;
    std::string header(const std::string& lowerName) const
    {
        const auto it = headers.find(lowerName);
        return it == headers.end() ? std::string() : it->second;
    }
};

// Sends `request` as it is on a new connection to 127.0.0.1:port and reads
// until the server closes it or `limit` passes (a limit only against a hang).
Answer rawExchange(int port, const std::string& request, std::chrono::seconds limit = std::chrono::seconds(30));
// A GET (or another method) with these extra header lines ("Name: value\r\n").
Answer request(int port, const std::string& method, const std::string& target, const std::string& headerLines = "");

// A connection that can be left half sent.
class RawConnection {
public:
    explicit RawConnection(int port);
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;
    void send(const std::string& bytes);
    // Waits for the server to close its side; what came before, if anything.
    // Nothing when `limit` passed first.
    std::optional<std::string> waitForClose(std::chrono::seconds limit);

private:
    std::intptr_t m_socket; // an int on Linux, a SOCKET on Windows
};

// Waits until `done` holds, looking every 20 ms; false after `limit`.
bool waitFor(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(30));

// The web view on a job folder: its reads thread and its server on a port
// of the system's choosing on 127.0.0.1, with a clock the test holds.
class WebRig {
public:
    struct Options {
        std::optional<web::AccessKey> key;
        std::chrono::milliseconds requestTimeout{5000};
        std::chrono::milliseconds period{5000};
        std::size_t threads = 4;
    };
    WebRig(const testsupport::JobFolder& folder, testsupport::SettableClock& clock, Options options);
    WebRig(const testsupport::JobFolder& folder, testsupport::SettableClock& clock);
    ~WebRig();

    int port() const { return m_port; }
    web::SnapshotStore& store() { return *m_store; }
    // Waits for the first snapshot with rows or a failure; false after 30 s.
    bool waitForFirstRead();

private:
    std::shared_ptr<web::SnapshotStore> m_store;
    std::unique_ptr<web::JobsReader> m_reader;
    std::unique_ptr<web::WebServer> m_server;
    std::thread m_serving;
    int m_port = 0;
};

// The rig's options with one thing changed.
inline WebRig::Options readingEvery(std::chrono::milliseconds period)
{
    WebRig::Options options;
    options.period = period;
    return options;
}
inline WebRig::Options wantingKey(const std::string& key)
{
    WebRig::Options options;
    options.key = web::AccessKey(key);
    return options;
}
inline WebRig::Options timingOutAfter(std::chrono::milliseconds timeout, std::size_t threads)
{
    WebRig::Options options;
    options.requestTimeout = timeout;
    options.threads = threads;
    return options;
}

} // namespace webtest
