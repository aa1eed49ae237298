#pragma once

#include <string>
#include <utility>
#include <vector>

namespace web {

// An answer before it is sent: its status, its header lines and its body.
struct HttpResponse {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    void setHeader(std::string name, std::string value);
    void setContent(std::string text, std::string type);

    // The bytes on the wire: status line, the headers, Content-Length and
    // "Connection: close" (every answer ends its connection), a blank line,
    // and the body unless `headOnly` (a HEAD's answer says the length of
    // the body it leaves out).
    std::string serialized(bool headOnly) const;
};

// The reason phrase of the statuses this server answers with.
const char* reasonPhrase(int status);

} // namespace web
