// web_clients: clients of jobboard-web on this machine, for figures (timing
// never makes it fail).
//
//   web_clients poll PORT CLIENTS SECONDS [PATH]
//       CLIENTS threads, each GETs PATH (/rows.json) from 127.0.0.1:PORT once a
//       second for SECONDS, the clients' first requests spread over the first
//       second. Each request is a connection of its own (Connection: close);
//       its latency runs from the connect to the answer's last byte. Prints the
//       requests answered (200 and the whole body) and failed, the latency's
//       p50, p99 and maximum, and how many of the server's reads the answers
//       showed (distinct "readAt" values).
//   web_clients size PORT PATH...
//       the body's size of each PATH; status 1 unless every answer is 200.
//
// Only 127.0.0.1 is asked.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// How long a connect, a send or a wait for the next bytes may take before the
// request counts as failed.
constexpr int kIoTimeoutSeconds = 10;

struct Answer {
    bool ok = false;
    int status = 0;
    std::size_t bodyBytes = 0;
    std::string body;
    std::string error; // why it failed, when it did
    double milliseconds = 0;
};

class Socket {
public:
    Socket() : m_fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {}
    ~Socket()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

std::string lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string errnoText(const char* what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

// One GET on a connection of its own, read to the end of its answer: the
// Content-Length's bytes after the header, or the connection's end without one.
Answer get(int port, const std::string& path)
{
    Answer answer;
    const auto start = Clock::now();
    const auto done = [&](std::string error) {
        answer.error = std::move(error);
        answer.milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        return answer;
    };
    Socket connection;
    if (connection.fd() < 0)
        return done(errnoText("socket"));
    timeval limit{};
    limit.tv_sec = kIoTimeoutSeconds;
    ::setsockopt(connection.fd(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(connection.fd(), SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(connection.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return done(errnoText("connect"));

    const std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port)
                                + "\r\nConnection: close\r\n\r\n";
    for (std::size_t sent = 0; sent < request.size();) {
        const ssize_t n = ::send(connection.fd(), request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return done(errnoText("send"));
        sent += static_cast<std::size_t>(n);
    }

    std::string received;
    std::size_t headerEnd = std::string::npos;
    std::optional<std::size_t> contentLength;
    char buffer[16384];
    for (;;) {
        if (headerEnd != std::string::npos && contentLength && received.size() - headerEnd >= *contentLength)
            break;
        const ssize_t n = ::recv(connection.fd(), buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return done(errnoText(errno == EAGAIN || errno == EWOULDBLOCK ? "recv timed out" : "recv"));
        if (n == 0) {
            if (headerEnd == std::string::npos)
                return done("the connection ended before the header did");
            if (contentLength)
                return done("the connection ended inside the body");
            break;
        }
        received.append(buffer, static_cast<std::size_t>(n));
        if (headerEnd == std::string::npos) {
            const std::size_t end = received.find("\r\n\r\n");
            if (end == std::string::npos)
                continue;
            headerEnd = end + 4;
            const std::string header = lowered(received.substr(0, end));
            if (header.rfind("http/1.", 0) != 0 || header.size() < 12)
                return done("no status line");
            answer.status = std::atoi(header.c_str() + 9);
            const std::size_t field = header.find("\r\ncontent-length:");
            if (field != std::string::npos)
                contentLength = std::strtoull(header.c_str() + field + 17, nullptr, 10);
        }
    }
    answer.body = received.substr(headerEnd);
    answer.bodyBytes = answer.body.size();
    if (answer.status != 200)
        return done("status " + std::to_string(answer.status));
    answer.ok = true;
    return done("");
}

// The "readAt" of a /rows.json answer, or nothing.
std::string readAtOf(const std::string& body)
{
    const std::string key = "\"readAt\":\"";
    const std::size_t at = body.find(key);
    if (at == std::string::npos)
        return {};
    const std::size_t end = body.find('"', at + key.size());
    return end == std::string::npos ? std::string() : body.substr(at + key.size(), end - at - key.size());
}

struct Tally {
    std::mutex mutex;
    std::vector<double> latencies; // of the answered requests, in ms
    std::size_t failed = 0;
    std::map<std::string, std::size_t> failures; // reason -> count
    std::set<std::string> reads;
    std::size_t bodyBytes = 0;
};

void client(int port, const std::string& path, Clock::time_point first, Clock::time_point end, Tally& tally)
{
    std::vector<double> latencies;
    std::map<std::string, std::size_t> failures;
    std::set<std::string> reads;
    std::size_t bodyBytes = 0;
    for (auto next = first; next < end;) {
        std::this_thread::sleep_until(next);
        const Answer answer = get(port, path);
        if (answer.ok) {
            latencies.push_back(answer.milliseconds);
            bodyBytes = answer.bodyBytes;
            if (const std::string readAt = readAtOf(answer.body); !readAt.empty())
                reads.insert(readAt);
        } else {
            ++failures[answer.error];
        }
        // Once a second on the schedule; a second already gone by is let go,
        // so a client never has more than one request open.
        const auto now = Clock::now();
        do
            next += std::chrono::seconds(1);
        while (next <= now);
    }
    const std::lock_guard lock(tally.mutex);
    tally.latencies.insert(tally.latencies.end(), latencies.begin(), latencies.end());
    for (const auto& [reason, count] : failures) {
        tally.failures[reason] += count;
        tally.failed += count;
    }
    tally.reads.insert(reads.begin(), reads.end());
    tally.bodyBytes = std::max(tally.bodyBytes, bodyBytes);
}

// The nearest-rank percentile of sorted values, not empty.
double percentile(const std::vector<double>& sorted, double p)
{
    const auto rank = static_cast<std::size_t>(std::ceil(p / 100.0 * static_cast<double>(sorted.size())));
    return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

int runPoll(int port, int clients, int seconds, const std::string& path)
{
    Tally tally;
    const auto start = Clock::now() + std::chrono::milliseconds(100);
    const auto end = start + std::chrono::seconds(seconds);
    std::vector<std::thread> threads;
    threads.reserve(static_cast<std::size_t>(clients));
    for (int i = 0; i < clients; ++i) {
        const auto first = start + std::chrono::milliseconds(1000LL * i / clients);
        threads.emplace_back(client, port, path, first, end, std::ref(tally));
    }
    for (auto& thread : threads)
        thread.join();

    std::sort(tally.latencies.begin(), tally.latencies.end());
    std::printf("%d client%s for %d s, each GET %s once a second:\n", clients, clients == 1 ? "" : "s", seconds,
                path.c_str());
    std::printf("  requests answered %zu, failed %zu\n", tally.latencies.size(), tally.failed);
    for (const auto& [reason, count] : tally.failures)
        std::printf("    failed %zu: %s\n", count, reason.c_str());
    if (tally.latencies.empty())
        std::printf("  latency: no request was answered\n");
    else
        std::printf("  latency (connect to the answer's last byte): p50 %.2f ms, p99 %.2f ms, max %.2f ms\n",
                    percentile(tally.latencies, 50), percentile(tally.latencies, 99), tally.latencies.back());
    std::printf("  answer body %zu bytes; server reads seen (distinct readAt) %zu\n", tally.bodyBytes,
                tally.reads.size());
    return 0;
}

int runSize(int port, const std::vector<std::string>& paths)
{
    int status = 0;
    std::size_t total = 0;
    for (const auto& path : paths) {
        const Answer answer = get(port, path);
        if (!answer.ok) {
            std::printf("  %-10s %s\n", path.c_str(), answer.error.c_str());
            status = 1;
            continue;
        }
        std::printf("  %-10s %7zu bytes\n", path.c_str(), answer.bodyBytes);
        total += answer.bodyBytes;
    }
    if (paths.size() > 1)
        std::printf("  %-10s %7zu bytes\n", "together", total);
    return status;
}

int usage()
{
    std::fputs("usage: web_clients poll PORT CLIENTS SECONDS [PATH]\n"
               "       web_clients size PORT PATH...\n",
               stderr);
    return 2;
}

int number(const char* text, int low, int high)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (*text == '\0' || *end != '\0' || value < low || value > high)
        return -1;
    return static_cast<int>(value);
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() < 3)
        return usage();
    const int port = number(argv[2], 1, 65535);
    if (port < 0)
        return usage();
    if (args[0] == "poll" && (args.size() == 4 || args.size() == 5)) {
        const int clients = number(argv[3], 1, 1000);
        const int seconds = number(argv[4], 1, 86400);
        if (clients < 0 || seconds < 0)
            return usage();
        return runPoll(port, clients, seconds, args.size() == 5 ? args[4] : "/rows.json");
    }
    if (args[0] == "size")
        return runSize(port, std::vector<std::string>(args.begin() + 2, args.end()));
    return usage();
}
