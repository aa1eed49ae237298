#include "RecordingShell.h"

namespace testsupport {

void RecordingShell::information(const QString& text)
{
    calls.push_back(QStringLiteral("information"));
    informations.push_back(text);
    if (whileBoxOpen)
        whileBoxOpen(text);
    ++boxesReturned;
}

void RecordingShell::closeMainWindow()
{
    calls.push_back(QStringLiteral("close"));
}

void RecordingShell::restoreApplication()
{
    calls.push_back(QStringLiteral("restore"));
    if (board && board->isMinimized())
        board->showNormal();
}

bool RecordingShell::applicationMinimized() const
{
    return board && board->isMinimized();
}

void RecordingShell::reportError(const board::FailureReport& failure)
{
    calls.push_back(QStringLiteral("error:") + failure.cause);
    errorMessages.push_back(failure.message);
    errors.push_back(failure);
}

void RecordingShell::resolved(const QString& cause)
{
    calls.push_back(QStringLiteral("resolved:") + cause);
}

} // namespace testsupport
