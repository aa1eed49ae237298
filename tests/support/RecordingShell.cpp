/*
 * Turns the board's requests to its shell into lists that a test reads afterwards. `calls` keeps
 * one order across the kinds of request, while the other lists keep their texts or whole failures.
 */
#include "RecordingShell.h"

namespace testsupport {

void RecordingShell::information(const std::string& text)
{
    calls.push_back(QStringLiteral("information"));
    informations.push_back(QString::fromStdString(text));
    // The text is already recorded but boxesReturned has not risen yet, so during the first box
    // the callback finds one information and no box returned.
    if (whileBoxOpen)
        whileBoxOpen(QString::fromStdString(text));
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
    calls.push_back(QStringLiteral("error:") + QString::fromStdString(failure.cause));
    errorMessages.push_back(QString::fromStdString(failure.message));
    errors.push_back(failure);
}

void RecordingShell::resolved(const std::string& cause)
{
    calls.push_back(QStringLiteral("resolved:") + QString::fromStdString(cause));
}

} // namespace testsupport
