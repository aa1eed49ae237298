#pragma once

#include "FailureReport.h"
#include "Journal.h"

#include <string>

namespace board {

// What the board asks of the program around it: its boxes, closing the main
// window, and restoring a minimised application. The shell provides it.
class ShellServices {
public:
    virtual ~ShellServices() = default;
    virtual std::string title() const = 0;
    virtual void information(const std::string& text) = 0;
    // Ends the application: the event loop stops once the request is taken.
    virtual void closeMainWindow() = 0;
    // If minimised, brings the application back (showing the board for the
    // first time when it started minimised); otherwise nothing.
    virtual void restoreApplication() = 0;
    // Whether the application is minimised now.
    virtual bool applicationMinimized() const = 0;
    // A failure in a handler: shown in the error box, one box per failure
    // while it repeats (failures of one identity are one failure; the box
    // shows the latest wording); its cause lets the box close itself via
    // resolved().
    virtual void reportError(const FailureReport& failure) = 0;
    virtual void resolved(const std::string& cause) = 0;
    // An event of the board's day worth a line in the program's journal.
    virtual void journal(const std::string& event, Journal::Weight weight = Journal::Weight::Routine) = 0;
};

} // namespace board
