#pragma once

#include "ShellServices.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

namespace testsupport {

// Stands in for the shell: records what the board asks of it, in order, and
// every box returns at once. Like the shell, restoring brings a minimised
// board back to normal, once `board` names it.
class RecordingShell final : public board::ShellServices {
public:
    std::string title() const override { return "Jobboard"; }
    void information(const std::string& text) override;
    void closeMainWindow() override;
    void restoreApplication() override;
    bool applicationMinimized() const override;
    void reportError(const board::FailureReport& failure) override;
    void resolved(const std::string& cause) override;
    void journal(const std::string& event, board::Journal::Weight) override { journalled.push_back(event); }

    // Runs inside information(), while the box would be open.
    std::function<void(const QString& text)> whileBoxOpen;
    QWidget* board = nullptr; // the board's window

    std::vector<std::string> journalled;
    QStringList calls;          // "information", "close", "restore", "error:<cause>", "resolved:<cause>"
    QStringList informations;   // the texts of the information boxes
    QStringList errorMessages;  // the messages of every reportError
    std::vector<board::FailureReport> errors; // every reportError, whole
    int boxesReturned = 0;      // information() calls that have returned
    int count(const QString& call) const { return static_cast<int>(calls.count(call)); }
};

} // namespace testsupport
