#pragma once

#include <string>
#include <utility>
#include <vector>

namespace web {

// One request's head as the parser read it: a method, the path with its
// escapes decoded, the query's parameters decoded, and the header lines in
// the order sent. Names of headers compare without regard to case.
struct HttpRequest {
    std::string method;
    std::string path;
    std::vector<std::pair<std::string, std::string>> parameters;
    std::vector<std::pair<std::string, std::string>> headers;
    bool http10 = false; // HTTP/1.0 rather than HTTP/1.1

    // The first header of that name, without its surrounding blanks; empty
    // when there is none.
    std::string header(const std::string& name) const;
    bool hasParameter(const std::string& name) const;
    std::string parameter(const std::string& name) const;
};

// The text with its ASCII capitals made small: how names of headers and of
// hosts are compared.
std::string lowerAscii(std::string text);

} // namespace web
