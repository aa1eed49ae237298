/*
 * Builds an answer and turns it into the bytes to send. setContent() sets the body and, through
 * setHeader(), its type; serialized() then writes the status line, the headers in the order they
 * were added, and the body.
 */
#include "HttpResponse.h"

namespace web {

void HttpResponse::setHeader(std::string name, std::string value)
{
    // Names are compared with their case, so "content-type" does not replace "Content-Type" but
    // adds a second line.
    for (auto& [key, old] : headers)
        if (key == name) {
            old = std::move(value);
            return;
        }
    headers.emplace_back(std::move(name), std::move(value));
}

void HttpResponse::setContent(std::string text, std::string type)
{
    body = std::move(text);
    setHeader("Content-Type", std::move(type));
}

std::string HttpResponse::serialized(bool headOnly) const
{
    std::string out = "HTTP/1.1 " + std::to_string(status) + " " + reasonPhrase(status) + "\r\n";
    for (const auto& [name, value] : headers)
        out += name + ": " + value + "\r\n";
    // Both lines are written here for every answer; a caller that also set them with setHeader()
    // would send them twice.
    out += "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
    if (!headOnly)
        out += body;
    return out;
}

const char* reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 303: return "See Other";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 413: return "Content Too Large";
    case 414: return "URI Too Long";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    case 505: return "HTTP Version Not Supported";
    // A status not listed goes by its range: 502 gives "Server Error", 418 gives "Client Error".
    default: return status >= 500 ? "Server Error" : "Client Error";
    }
}

} // namespace web
