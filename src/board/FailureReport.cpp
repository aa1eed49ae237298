/*
 * Turns a caught exception into a report whose identity lets repeats of one failure be recognised.
 */
#include "FailureReport.h"

#include "EngineError.h"

#include <optional>

namespace board {

FailureReport failureReport(const std::exception& e, const std::string& cause)
{
    FailureReport report;
    report.message = e.what();
    report.cause = cause;
    std::optional<std::string> identity;
    if (const auto* engineError = dynamic_cast<const engine::EngineError*>(&e)) {
        report.detail = engineError->detail();
        // The message stays out of this identity, so faults of one kind in one file match even
        // when their texts differ.
        if (const auto& fault = engineError->readerFault())
            identity = std::string("reader:") + paradox::errorKindName(fault->kind) + ":" + fault->file;
    }
    report.identity = identity ? *identity : "text:" + report.message;
    return report;
}

} // namespace board
