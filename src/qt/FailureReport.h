#pragma once

#include <QString>

#include <exception>

namespace board {

// A failure as the board reports it.
struct FailureReport {
    QString message;  // the failure's own text
    QString detail;   // what lies behind it, shown after the message; often empty
    // Reports of one identity are one failure: the reader's kind of failure
    // and its file when the reader raised it, else the message itself.
    QString identity;
    QString cause;    // where it arose: "tick", "paint", "show"
};

FailureReport failureReport(const std::exception& e, const QString& cause);

} // namespace board
