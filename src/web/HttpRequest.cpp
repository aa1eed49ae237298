/*
 * Looks up a request's headers and parameters in the order they were stored, the first match
 * winning. Header names ignore ASCII case; parameter names must match exactly.
 */
#include "HttpRequest.h"

#include <algorithm>

namespace web {

std::string lowerAscii(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return text;
}

std::string HttpRequest::header(const std::string& name) const
{
    const std::string wanted = lowerAscii(name);
    for (const auto& [key, value] : headers)
        if (lowerAscii(key) == wanted)
            return value;
    return {};
}

bool HttpRequest::hasParameter(const std::string& name) const
{
    return std::any_of(parameters.begin(), parameters.end(), [&](const auto& p) { return p.first == name; });
}

std::string HttpRequest::parameter(const std::string& name) const
{
    for (const auto& [key, value] : parameters)
        if (key == name)
            return value;
    // A parameter sent with no value also gives an empty text; hasParameter() tells the two apart.
    return {};
}

} // namespace web
