#include "Commands.h"

#include "Arguments.h"
#include "BoardReads.h"
#include "EngineError.h"
#include "ErrorText.h"
#include "JobsDM.h"

#include <algorithm>
#include <exception>
#include <ostream>

namespace jobdb {

int runOnJobDatabase(const jobdata::DataModuleSettings& settings, std::ostream& out, std::ostream& err,
                     const std::function<std::string(jobdata::TJobsDM&)>& makeText)
{
    try {
        // The jobs' values are read from the tables as they are listed; when
        // the order program changed a block meanwhile, the listing would mix
        // two states, so it starts over on the tables as they are now.
        for (int attempt = 1;; ++attempt) {
            try {
                jobdata::TJobsDM dm(settings);
                out << makeText(dm);
                return 0;
            } catch (const engine::EngineError& e) {
                if (!e.changedSinceRead() || attempt >= std::max(1, settings.readOptions.attempts))
                    throw;
            }
        }
    } catch (const engine::EngineError& e) {
        // What lies behind the message, if anything, on the lines after it.
        err << board::startupMessage(e.what()) << '\n';
        if (!e.detail().empty())
            err << e.detail() << '\n';
        return 1;
    } catch (const std::exception& e) {
        err << board::startupMessage(e.what()) << '\n';
        return 1;
    }
}

std::string jobColumns(jobdata::TJobsDM& dm)
{
    // The board's grid columns, in its order.
    static const char* const names[] = {"Task", "Name", "DueDate", "LocationABV", "GraveNo", "Section",
                                        "TcReceived", "Incy"};
    std::string text;
    for (std::size_t i = 0; i < std::size(names); ++i) {
        if (i)
            text += '\t';
        text += escapeField(dm.JobsTableField(names[i]).asString());
    }
    return text;
}

int runJobs(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
            const jobdata::DataModuleSettings& settings)
{
    static const CommandSyntax syntax{"usage: jobdb jobs\n", 0, {}, {}};
    ParsedArguments parsed;
    if (const auto status = parseArguments(args, syntax, parsed, out, err))
        return *status;
    return runOnJobDatabase(settings, out, err, [](jobdata::TJobsDM& dm) {
        board::listActiveJobs(dm.JobsTable);
        std::string text;
        for (int row = 0; row < dm.JobsTable.recordCount(); ++row) {
            dm.JobsTable.moveTo(row);
            text += jobColumns(dm) + '\n';
        }
        return text;
    });
}

} // namespace jobdb
