#include "HttpRequest.h"

#include <algorithm>

namespace web {

namespace {

bool sameName(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

} // namespace

std::string HttpRequest::header(const std::string& name) const
{
    for (const auto& [key, value] : headers)
        if (sameName(key, name))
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
    return {};
}

} // namespace web
