#include "WebServer.h"

#include "Clock.h"
#include "HttpService.h"
#include "RowsJson.h"
#include "WebPage.h"

#include <stdexcept>

namespace web {

namespace {

constexpr const char* kCookieName = "jobboard_key";
constexpr const char* kKeyHeader = "X-Access-Key";
// A last good read older than this makes /health answer 503.
constexpr double kHealthySeconds = 60.0;

// On every answer (errors included): no framing, only the page's own script
// and style, no sniffing, no referrer, no caching.
void addSecurityHeaders(HttpResponse& response)
{
    response.setHeader("X-Frame-Options", "DENY");
    response.setHeader("Content-Security-Policy",
                       "default-src 'none'; script-src 'self'; style-src 'self'; connect-src 'self'; img-src 'self'; "
                       "base-uri 'none'; form-action 'none'; frame-ancestors 'none'");
    response.setHeader("X-Content-Type-Options", "nosniff");
    response.setHeader("Referrer-Policy", "no-referrer");
    response.setHeader("Cache-Control", "no-store");
}

HttpResponse textAnswer(int status, const std::string& text)
{
    HttpResponse response;
    response.status = status;
    response.setContent(text + "\n", "text/plain; charset=utf-8");
    return response;
}

HttpResponse content(std::string_view text, const char* type)
{
    HttpResponse response;
    response.setContent(std::string(text), type);
    return response;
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

// The methods a client may send that this server does not take; any other
// word is no request at all.
bool isOtherKnownMethod(const std::string& method)
{
    for (const char* known : {"POST", "PUT", "DELETE", "PATCH", "OPTIONS", "CONNECT", "TRACE"})
        if (method == known)
            return true;
    return false;
}

// The name a Host header gives, without its port and brackets.
std::string hostName(const std::string& header)
{
    if (!header.empty() && header.front() == '[') {
        const std::size_t close = header.find(']');
        return close == std::string::npos ? std::string() : header.substr(1, close - 1);
    }
    return header.substr(0, header.find(':'));
}

// localhost, ::1, or an address 127.a.b.c written as four numbers (a name
// in lower case).
bool isLoopbackName(const std::string& name)
{
    if (name == "localhost" || name == "::1")
        return true;
    int parts = 0;
    std::size_t at = 0;
    while (at <= name.size() && parts < 4) {
        const std::size_t end = std::min(name.find('.', at), name.size());
        const std::string part = name.substr(at, end - at);
        if (part.empty() || part.size() > 3 || part.find_first_not_of("0123456789") != std::string::npos
            || std::stoi(part) > 255 || (parts == 0 && part != "127"))
            return false;
        ++parts;
        at = end + 1;
    }
    return parts == 4 && at == name.size() + 1;
}

} // namespace

WebServer::WebServer(ServerSettings settings, std::shared_ptr<const SnapshotStore> store, const board::Clock& clock,
                     Unanswered unanswered)
    : m_settings(std::move(settings))
    , m_store(std::move(store))
    , m_clock(clock)
    , m_unanswered(std::move(unanswered))
    , m_thisMachineOnly(isLoopbackName(lowerAscii(m_settings.host)))
{
    ServiceLimits limits;
    limits.requestTimeout = m_settings.requestTimeout;
    limits.threads = m_settings.threads;
    limits.waiting = 4 * m_settings.threads;
    m_service = std::make_unique<HttpService>(
        limits, [this](const HttpRequest& request) { return answer(request); }, &WebServer::refusal);
}

WebServer::~WebServer()
{
    stop();
}

int WebServer::bind()
{
    return m_service->bind(m_settings.host, m_settings.port);
}

bool WebServer::serve()
{
    return m_service->serve();
}

void WebServer::stop()
{
    if (m_service)
        m_service->stop();
}

bool WebServer::running() const
{
    return m_service && m_service->running();
}

HttpResponse WebServer::refusal(int status)
{
    HttpResponse response = textAnswer(status, reasonPhrase(status));
    addSecurityHeaders(response);
    return response;
}

HttpResponse WebServer::answer(const HttpRequest& request) const
{
    HttpResponse response;
    if (request.method != "GET" && request.method != "HEAD") {
        if (!isOtherKnownMethod(request.method))
            return refusal(400);
        response = textAnswer(405, "Only GET and HEAD are answered here");
        response.setHeader("Allow", "GET, HEAD");
    } else if (const std::string length = request.header("Content-Length");
               !request.header("Transfer-Encoding").empty() || length.find_first_not_of('0') != std::string::npos) {
        // A GET or HEAD with a body: its body would never be read.
        response = textAnswer(length.find_first_not_of("0123456789") == std::string::npos ? 413 : 400,
                              "A GET or HEAD carries no body here");
    } else if (m_thisMachineOnly && !request.header("Host").empty()
               && !isLoopbackName(lowerAscii(hostName(request.header("Host"))))) {
        // Listening for this machine alone, it answers only to this
        // machine's names: a page of another site whose name was made to
        // point here (DNS rebinding) is not given the jobs.
        response = textAnswer(403, "This board answers to localhost and 127.0.0.1 only (see docs/web.md)");
    } else if (std::optional<HttpResponse> refused = refusedByKey(request)) {
        response = std::move(*refused);
    } else if (request.path == "/") {
        response = content(pageHtml(), "text/html; charset=utf-8");
    } else if (request.path == "/page.css") {
        response = content(pageCss(), "text/css; charset=utf-8");
    } else if (request.path == "/page.js") {
        response = content(pageScript(), "text/javascript; charset=utf-8");
    } else if (request.path == "/rows.json") {
        response = answerRows();
    } else if (request.path == "/health") {
        response = answerHealth();
    } else {
        response = textAnswer(404, reasonPhrase(404));
    }
    addSecurityHeaders(response);
    return response;
}

// No key, or the request carries it: in the header, the cookie, or the
// `key` parameter, which is answered with the cookie and a redirect to the
// page without it, so that the key leaves the address bar (the page, never
// a path from the request: nothing of it goes into a header).
std::optional<HttpResponse> WebServer::refusedByKey(const HttpRequest& request) const
{
    if (!m_settings.key)
        return std::nullopt;
    const AccessKey& key = *m_settings.key;
    if (request.hasParameter("key")) {
        if (!key.matches(request.parameter("key")))
            return textAnswer(403, "Wrong access key");
        HttpResponse redirect = textAnswer(303, "See /");
        redirect.setHeader("Set-Cookie", std::string(kCookieName) + "=" + key.text()
                                             + "; Path=/; HttpOnly; SameSite=Strict");
        redirect.setHeader("Location", "/");
        return redirect;
    }
    std::string given = request.header(kKeyHeader);
    if (given.empty())
        given = cookieValue(request.header("Cookie"), kCookieName);
    if (given.empty())
        return textAnswer(401, "This board wants its access key (see docs/web.md)");
    if (!key.matches(given))
        return textAnswer(403, "Wrong access key");
    return std::nullopt;
}

HttpResponse WebServer::answerRows() const
{
    const std::shared_ptr<const RowsSnapshot> snapshot = m_store->latest();
    return content(rowsJson(*snapshot, m_unanswered ? m_unanswered() : std::nullopt), "application/json; charset=utf-8");
}

HttpResponse WebServer::answerHealth() const
{
    const std::shared_ptr<const RowsSnapshot> snapshot = m_store->latest();
    HttpResponse response;
    if (!snapshot->readAt) {
        response.status = 503;
        response.setContent("{\"status\":\"no good read yet\",\"readAt\":null}\n", "application/json; charset=utf-8");
        return response;
    }
    const engine::DateTime staleFrom = snapshot->readAt->plusMilliseconds(kHealthySeconds * 1000.0);
    const bool fresh = engine::DateTime::compareToTheMillisecond(m_clock.now(), staleFrom) <= 0;
    response.status = fresh ? 200 : 503;
    response.setContent(std::string("{\"status\":") + (fresh ? "\"ok\"" : "\"last good read too old\"")
                            + ",\"readAt\":" + jsonString(isoLocalTime(*snapshot->readAt)) + "}\n",
                        "application/json; charset=utf-8");
    return response;
}

} // namespace web
