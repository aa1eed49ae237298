#pragma once

#include "FailureReport.h"
#include "ShellServices.h"

#include <cstdio>
#include <string>

namespace bench {

// The shell of a board under a benchmark: every box returns at once, and
// nothing is asked of it during a repaint.
class QuietShell final : public board::ShellServices {
public:
    std::string title() const override { return "Active Jobs"; }
    void information(const std::string& text) override { std::printf("information: %s\n", text.c_str()); }
    void closeMainWindow() override {}
    void restoreApplication() override {}
    bool applicationMinimized() const override { return false; }
    void reportError(const board::FailureReport& failure) override
    {
        std::printf("error (%s): %s\n", failure.cause.c_str(), failure.message.c_str());
    }
    void resolved(const std::string&) override {}
    void journal(const std::string&, board::Journal::Weight) override {}
};

} // namespace bench
