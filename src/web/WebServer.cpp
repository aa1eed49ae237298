#include "WebServer.h"

#include "Clock.h"
#include "HttpLib.h"
#include "RowsJson.h"
#include "WebPage.h"

#include <stdexcept>

namespace web {

namespace {

constexpr const char* kCookieName = "jobboard_key";
constexpr const char* kKeyHeader = "X-Access-Key";
// A last good read older than this makes /health answer 503.
constexpr double kHealthySeconds = 60.0;

// The answers' headers, on every answer (errors included): no framing, only
// the page's own script and style, no sniffing, no referrer, no caching.
httplib::Headers securityHeaders()
{
    return {
        {"X-Frame-Options", "DENY"},
        {"Content-Security-Policy",
         "default-src 'none'; script-src 'self'; style-src 'self'; connect-src 'self'; img-src 'self'; "
         "base-uri 'none'; form-action 'none'; frame-ancestors 'none'"},
        {"X-Content-Type-Options", "nosniff"},
        {"Referrer-Policy", "no-referrer"},
        {"Cache-Control", "no-store"},
    };
}

// The value of one cookie in a Cookie header; empty when it is not there.
std::string cookieValue(const std::string& header, const std::string& name)
{
    std::size_t at = 0;
    while (at < header.size()) {
        const std::size_t end = std::min(header.find(';', at), header.size());
        std::size_t start = at;
        while (start < end && header[start] == ' ')
            ++start;
        const std::string pair = header.substr(start, end - start);
        if (pair.size() > name.size() && pair.compare(0, name.size(), name) == 0 && pair[name.size()] == '=')
            return pair.substr(name.size() + 1);
        at = end + 1;
    }
    return {};
}

// The reason phrase of the error statuses this server answers with.
const char* statusText(int status)
{
    switch (status) {
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 413: return "Payload Too Large";
    case 414: return "URI Too Long";
    case 416: return "Range Not Satisfiable";
    case 503: return "Service Unavailable";
    default: return status >= 500 ? "Server Error" : "Client Error";
    }
}

void answerText(httplib::Response& response, int status, const std::string& text)
{
    response.status = status;
    response.set_content(text + "\n", "text/plain; charset=utf-8");
}

} // namespace

WebServer::WebServer(ServerSettings settings, std::shared_ptr<const SnapshotStore> store, const board::Clock& clock,
                     Unanswered unanswered)
    : m_settings(std::move(settings))
    , m_store(std::move(store))
    , m_clock(clock)
    , m_unanswered(std::move(unanswered))
    , m_server(std::make_unique<httplib::Server>())
{
    route();
}

WebServer::~WebServer()
{
    stop();
}

int WebServer::bind()
{
    const int port = m_settings.port == 0 ? m_server->bind_to_any_port(m_settings.host)
                                          : (m_server->bind_to_port(m_settings.host, m_settings.port) ? m_settings.port : -1);
    if (port <= 0)
        throw std::runtime_error("Cannot listen on " + m_settings.host + ":" + std::to_string(m_settings.port)
                                 + " (the address is not this machine's, or the port is taken)");
    return port;
}

bool WebServer::serve()
{
    return m_server->listen_after_bind();
}

void WebServer::stop()
{
    if (m_server)
        m_server->stop();
}

bool WebServer::running() const
{
    return m_server && m_server->is_running();
}

void WebServer::route()
{
    httplib::Server& server = *m_server;
    const std::size_t threads = m_settings.threads;
    server.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    const auto timeout = std::chrono::duration_cast<std::chrono::microseconds>(m_settings.requestTimeout);
    const auto seconds = static_cast<time_t>(timeout.count() / 1000000);
    const auto micros = static_cast<time_t>(timeout.count() % 1000000);
    server.set_read_timeout(seconds, micros);
    server.set_write_timeout(seconds, micros);
    server.set_keep_alive_timeout(std::max<time_t>(1, seconds));
    server.set_keep_alive_max_count(100);
    server.set_payload_max_length(0); // GET and HEAD carry no body
    server.set_default_headers(securityHeaders());

    server.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
        if (request.method != "GET" && request.method != "HEAD") {
            response.set_header("Allow", "GET, HEAD");
            response.set_header("Connection", "close"); // its body, if any, is never read
            answerText(response, 405, "Only GET and HEAD are answered here");
            return httplib::Server::HandlerResponse::Handled;
        }
        return allowed(request, response) ? httplib::Server::HandlerResponse::Unhandled
                                          : httplib::Server::HandlerResponse::Handled;
    });
    server.Get("/", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(std::string(pageHtml()), "text/html; charset=utf-8");
    });
    server.Get("/page.css", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(std::string(pageCss()), "text/css; charset=utf-8");
    });
    server.Get("/page.js", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(std::string(pageScript()), "text/javascript; charset=utf-8");
    });
    server.Get("/rows.json", [this](const httplib::Request&, httplib::Response& response) { answerRows(response); });
    server.Get("/health", [this](const httplib::Request&, httplib::Response& response) { answerHealth(response); });
    // Errors without a body of their own get one that says what they are.
    server.set_error_handler([](const httplib::Request&, httplib::Response& response) {
        if (response.body.empty())
            answerText(response, response.status, statusText(response.status));
    });
    // A handler that fails says so in a word, never with what it met.
    server.set_exception_handler([](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
        answerText(response, 500, "Internal Server Error");
    });
}

// No key, or the request carries it: in the header, the cookie, or the
// `key` parameter, which is answered with the cookie and a redirect to the
// page without it, so that the key leaves the address bar (the page, never
// a path from the request: nothing of it goes into a header).
bool WebServer::allowed(const httplib::Request& request, httplib::Response& response) const
{
    if (!m_settings.key)
        return true;
    const AccessKey& key = *m_settings.key;
    if (request.has_param("key")) {
        if (!key.matches(request.get_param_value("key"))) {
            answerText(response, 403, "Wrong access key");
            return false;
        }
        response.set_header("Set-Cookie", std::string(kCookieName) + "=" + key.text()
                                              + "; Path=/; HttpOnly; SameSite=Strict");
        response.set_redirect("/", 303);
        return false;
    }
    std::string given = request.get_header_value(kKeyHeader);
    if (given.empty())
        given = cookieValue(request.get_header_value("Cookie"), kCookieName);
    if (given.empty()) {
        answerText(response, 401, "This board wants its access key (see docs/web.md)");
        return false;
    }
    if (!key.matches(given)) {
        answerText(response, 403, "Wrong access key");
        return false;
    }
    return true;
}

void WebServer::answerRows(httplib::Response& response) const
{
    const std::shared_ptr<const RowsSnapshot> snapshot = m_store->latest();
    response.set_content(rowsJson(*snapshot, m_unanswered ? m_unanswered() : std::nullopt),
                         "application/json; charset=utf-8");
}

void WebServer::answerHealth(httplib::Response& response) const
{
    const std::shared_ptr<const RowsSnapshot> snapshot = m_store->latest();
    if (!snapshot->readAt) {
        response.status = 503;
        response.set_content("{\"status\":\"no good read yet\",\"readAt\":null}\n", "application/json; charset=utf-8");
        return;
    }
    const engine::DateTime staleFrom = snapshot->readAt->plusMilliseconds(kHealthySeconds * 1000.0);
    const bool fresh = engine::DateTime::compareToTheMillisecond(m_clock.now(), staleFrom) <= 0;
    response.status = fresh ? 200 : 503;
    response.set_content(std::string("{\"status\":") + (fresh ? "\"ok\"" : "\"last good read too old\"")
                             + ",\"readAt\":" + jsonString(isoLocalTime(*snapshot->readAt)) + "}\n",
                         "application/json; charset=utf-8");
}

} // namespace web
