#pragma once

#include <exception>
#include <string>

namespace board {

// A failure as the board reports it.
struct FailureReport {
    std::string message;  // the failure's own text
    std::string detail;   // what lies behind it, shown after the message; often empty
    // Reports of one identity are one failure: the reader's kind of failure
    // and its file when the reader raised it, else the message itself.
    std::string identity;
    std::string cause;    // where it arose: "tick", "paint", "show"
};

FailureReport failureReport(const std::exception& e, const std::string& cause);

} // namespace board
