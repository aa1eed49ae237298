#include "FailureReport.h"

#include "EngineError.h"

#include <optional>

namespace board {

namespace {

QString readerIdentity(paradox::ErrorKind kind, const std::string& file)
{
    return QStringLiteral("reader:%1:%2").arg(QString::fromUtf8(paradox::errorKindName(kind)), QString::fromStdString(file));
}

} // namespace

FailureReport failureReport(const std::exception& e, const QString& cause)
{
    FailureReport report;
    report.message = QString::fromUtf8(e.what());
    report.cause = cause;
    std::optional<QString> identity;
    if (const auto* engineError = dynamic_cast<const engine::EngineError*>(&e)) {
        report.detail = QString::fromStdString(engineError->detail());
        if (const auto& fault = engineError->readerFault())
            identity = readerIdentity(fault->kind, fault->file);
    }
    report.identity = identity ? *identity : QStringLiteral("text:") + report.message;
    return report;
}

} // namespace board
