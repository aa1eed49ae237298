/*
 * Turns the raw bytes of a connection into an HttpRequest, or into the status to refuse them with.
 * parseRequestHead cuts the bytes into lines with lineAt, hands the first to parseRequestLine and
 * later ones to parseHeaderLine, and stops at the blank line or the first fault. Those two fill
 * the request as they go and return 0 or a status; percentDecode serves the path and the query.
 * Nothing is kept between calls, so a call starts at byte 0 and needs all the bytes received so
 * far, not just the newest.
 */
#include "RequestParser.h"

#include <algorithm>
#include <optional>

namespace web {

namespace {

// RFC 9110's tchar: what a method and a header's name are made of.
bool isTokenChar(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool isToken(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), isTokenChar);
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

ParsedHead refused(int status)
{
    ParsedHead head;
    head.state = ParsedHead::State::Refused;
    head.status = status;
    return head;
}

// One line of the head: its text without the line end, and where the next begins.
struct Line {
    std::string_view text;
    std::size_t next = 0;
};

// The line starting at `from`, or nothing when its end has not come yet.
// A CR anywhere but before the LF makes the line unreadable (`broken`).
std::optional<Line> lineAt(std::string_view bytes, std::size_t from, bool& broken)
{
    const std::size_t lf = bytes.find('\n', from);
    if (lf == std::string_view::npos)
        return std::nullopt;
    std::string_view text = bytes.substr(from, lf - from);
    if (!text.empty() && text.back() == '\r')
        text.remove_suffix(1);
    broken = text.find('\r') != std::string_view::npos;
    // For "GET / HTTP/1.1\r\n" read from 0, the LF is at 15, the text is the 14 bytes before the
    // CR, and next is 16.
    return Line{text, lf + 1};
}

bool parseQuery(std::string_view query, HttpRequest& request)
{
    while (!query.empty()) {
        // Without another '&', find gives npos and min turns it into the size, so the last pair
        // takes the rest and remove_prefix stays within the text.
        const std::size_t amp = std::min(query.find('&'), query.size());
        const std::string_view pair = query.substr(0, amp);
        query.remove_prefix(std::min(amp + 1, query.size()));
        if (pair.empty())
            continue;
        const std::size_t eq = pair.find('=');
        std::string name;
        std::string value;
        // Split first and decoded after, so an escaped %26 or %3D stays part of a name or value.
        // With no '=', eq is npos, the whole pair is the name and the value stays empty.
        if (!percentDecode(pair.substr(0, eq), true, name))
            return false;
        if (eq != std::string_view::npos && !percentDecode(pair.substr(eq + 1), true, value))
            return false;
        request.parameters.emplace_back(std::move(name), std::move(value));
    }
    return true;
}

// "METHOD SP target SP HTTP/1.x": 0 when it is sound, else the status to refuse it with.
int parseRequestLine(std::string_view line, HttpRequest& request)
{
    const std::size_t firstSpace = line.find(' ');
    const std::size_t lastSpace = line.rfind(' ');
    // A line needs two separate blanks. Splitting at the first and the last leaves any further
    // blank inside the target, where the check for visible characters refuses it.
    if (firstSpace == std::string_view::npos || firstSpace == lastSpace)
        return 400;
    const std::string_view method = line.substr(0, firstSpace);
    const std::string_view target = line.substr(firstSpace + 1, lastSpace - firstSpace - 1);
    const std::string_view version = line.substr(lastSpace + 1);
    if (!isToken(method))
        return 400;
    if (version == "HTTP/1.1")
        request.http10 = false;
    else if (version == "HTTP/1.0")
        request.http10 = true;
    else if (version.size() == 8 && version.substr(0, 5) == "HTTP/" && version[5] >= '0' && version[5] <= '9'
             && version[6] == '.' && version[7] >= '0' && version[7] <= '9')
        return 505;
    else
        return 400;
    // Only a path of visible characters (no blank, no control, no fragment).
    if (target.empty() || target.front() != '/'
        || !std::all_of(target.begin(), target.end(), [](char c) { return c > ' ' && c < 0x7f && c != '#'; }))
        return 400;
    const std::size_t question = target.find('?');
    if (!percentDecode(target.substr(0, question), false, request.path))
        return 400;
    if (question != std::string_view::npos && !parseQuery(target.substr(question + 1), request))
        return 400;
    request.method = std::string(method);
    return 0;
}

// "Name: value": 0 when it is sound, else the status to refuse it with.
int parseHeaderLine(std::string_view line, HttpRequest& request)
{
    // front() needs a line that is not empty; parseRequestHead takes an empty one as the end of
    // the head before it would call this.
    if (line.front() == ' ' || line.front() == '\t')
        return 400; // a folded line, long since obsolete
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || !isToken(line.substr(0, colon)))
        return 400;
    const std::string_view value = trimmed(line.substr(colon + 1));
    // The test c >= 0 lets bytes from 0x80 up through where char is signed; without it they would
    // count as control characters.
    if (std::any_of(value.begin(), value.end(), [](char c) { return (c >= 0 && c < ' ' && c != '\t') || c == 0x7f; }))
        return 400;
    request.headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
    return 0;
}

} // namespace

bool percentDecode(std::string_view text, bool plusIsBlank, std::string& decoded)
{
    decoded.clear();
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%') {
            // Both digits must be there: "%4" has size 2, and 0 + 2 >= 2 refuses it. "%41" passes
            // and gives 4 * 16 + 1 = 65, an 'A'.
            if (i + 2 >= text.size())
                return false;
            const int high = hexValue(text[i + 1]);
            const int low = hexValue(text[i + 2]);
            if (high < 0 || low < 0 || (high == 0 && low == 0))
                return false;
            c = static_cast<char>(high * 16 + low);
            // With the loop's own step this passes the whole escape, so what it decoded to is not
            // decoded again: "%2541" gives "%41".
            i += 2;
        } else if (c == '+' && plusIsBlank) {
            c = ' ';
        }
        decoded.push_back(c);
    }
    return true;
}

ParsedHead parseRequestHead(std::string_view bytes, const RequestLimits& limits)
{
    ParsedHead head;
    std::size_t at = 0;
    std::size_t headerLines = 0;
    bool first = true;
    for (;;) {
        if (at > limits.headBytes)
            return refused(431);
        bool broken = false;
        const std::optional<Line> line = lineAt(bytes, at, broken);
        // A line still without its end is measured too, so holding back the LF does not let it
        // grow past the limit.
        const std::size_t length = line ? line->text.size() : bytes.size() - at;
        if (length > limits.lineBytes)
            return refused(first ? 414 : 431);
        if (!line)
            return bytes.size() > limits.headBytes ? refused(431) : head;
        if (broken)
            return refused(400);
        at = line->next;
        if (first) {
            if (const int status = parseRequestLine(line->text, head.request))
                return refused(status);
            first = false;
            continue;
        }
        if (line->text.empty()) {
            // Here at lies past the blank line, so that line's end counts towards headBytes as
            // well.
            if (at > limits.headBytes)
                return refused(431);
            head.state = ParsedHead::State::Complete;
            head.consumed = at;
            return head;
        }
        if (++headerLines > limits.headerLines)
            return refused(431);
        if (const int status = parseHeaderLine(line->text, head.request))
            return refused(status);
    }
}

} // namespace web
