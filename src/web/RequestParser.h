#pragma once

#include "HttpRequest.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace web {

// What a request's head may hold. A request line longer than `lineBytes` is
// refused with 414, a longer header line, more than `headerLines` header
// lines or a head longer than `headBytes` with 431: however a client sends
// its head, the server holds at most `headBytes` of it.
struct RequestLimits {
    std::size_t lineBytes = 8192;
    std::size_t headerLines = 100;
    std::size_t headBytes = 32 * 1024;
};

// The parser's verdict on the bytes a connection has sent so far.
struct ParsedHead {
    enum class State {
        Incomplete, // no blank line yet, and nothing wrong so far: read on
        Complete,   // `request` holds the head; `consumed` bytes made it
        Refused,    // answer `status` and close
    };
    State state = State::Incomplete;
    HttpRequest request;
    std::size_t consumed = 0;
    int status = 0;
};

// Reads a request's head: "METHOD /path?query HTTP/1.x", header lines
// "Name: value", a blank line; lines end with CR LF or LF alone. Strict
// about what it takes (a method is a token, the target a path of visible
// characters with sound escapes, a header's name a token followed at once
// by its colon, no folded lines, no control characters), so whatever it
// hands on is plain. Knows nothing of what the server serves.
ParsedHead parseRequestHead(std::string_view bytes, const RequestLimits& limits = {});

// %XX escapes decoded ('+' as a blank too when `plusIsBlank`); false for a
// broken escape or one that decodes to a NUL.
bool percentDecode(std::string_view text, bool plusIsBlank, std::string& decoded);

} // namespace web
