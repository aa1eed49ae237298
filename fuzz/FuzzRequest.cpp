// A request's head from the fuzzer's bytes. Whatever the bytes, the parser
// ends with one verdict: a refusal with one of its statuses, more wanted
// while the limits still allow it, or a head within the limits whose
// consumed bytes alone give the same head.
#include "RequestParser.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    web::RequestLimits limits;
    limits.lineBytes = 256; // small limits, so the fuzzer reaches them
    limits.headerLines = 8;
    limits.headBytes = 1024;
    const web::ParsedHead head = web::parseRequestHead(bytes, limits);
    switch (head.state) {
    case web::ParsedHead::State::Refused:
        if (head.status != 400 && head.status != 414 && head.status != 431 && head.status != 505)
            __builtin_trap();
        break;
    case web::ParsedHead::State::Incomplete:
        if (size > limits.headBytes)
            __builtin_trap();
        break;
    case web::ParsedHead::State::Complete: {
        if (head.consumed > size || head.consumed > limits.headBytes || head.request.method.empty()
            || head.request.path.empty() || head.request.path.front() != '/'
            || head.request.headers.size() > limits.headerLines)
            __builtin_trap();
        const web::ParsedHead again = web::parseRequestHead(bytes.substr(0, head.consumed), limits);
        if (again.state != web::ParsedHead::State::Complete || again.consumed != head.consumed
            || again.request.path != head.request.path || again.request.headers != head.request.headers
            || again.request.parameters != head.request.parameters)
            __builtin_trap();
        break;
    }
    }
    return 0;
}
