#include "Commands.h"

#include "Arguments.h"

#include "BandColours.h"
#include "BoardReads.h"
#include "DateTime.h"
#include "EngineError.h"
#include "ErrorText.h"
#include "Field.h"
#include "JobsDM.h"

#include <exception>
#include <ostream>

namespace jobdb {

int runBoard(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
             const jobdata::DataModuleSettings& settings)
{
    static const CommandSyntax syntax{"usage: jobdb board [--at \"YYYY-MM-DD HH:MM:SS.mmm\"]\n", 0, {}, {"--at"}};
    ParsedArguments parsed;
    if (const auto status = parseArguments(args, syntax, parsed, out, err))
        return *status;
    engine::DateTime now;
    if (const auto at = parsed.values.find("--at"); at == parsed.values.end()) {
        now = engine::DateTime::localNow();
    } else if (const auto given = engine::DateTime::parse(at->second)) {
        now = *given;
    } else {
        err << "jobdb: --at wants \"YYYY-MM-DD HH:MM:SS.mmm\", not \"" << at->second << "\"\n";
        return 1;
    }
    std::string failure;
    int found = 5;
    const int status = runOnJobDatabase(settings, out, err, [&](jobdata::TJobsDM& dm) {
        // What the board does at its show: reset and load the band colours,
        // then filter to active, uninvoiced jobs. (A listing that starts
        // over forgets what the one before found.)
        failure.clear();
        found = board::resetAndLoadBands(dm.OptionsTable);
        board::listActiveJobs(dm.JobsTable);
        engine::Field& due = dm.JobsTableField("DueDate");
        std::string text;
        for (int row = 0; row < dm.JobsTable.recordCount(); ++row) {
            dm.JobsTable.moveTo(row);
            board::RuleOutcome rule;
            try {
                rule = board::colourRule(due.asDateTime(), now, board::BandColours);
            } catch (const std::exception& e) {
                if (const auto* engineError = dynamic_cast<const engine::EngineError*>(&e);
                    engineError && engineError->changedSinceRead())
                    throw; // the table changed under the listing: it starts over
                // The grid paints such a row in its own colours and reports once.
                rule = board::RuleOutcome{};
                if (failure.empty())
                    failure = board::runtimeMessage(e.what());
            }
            text += jobColumns(dm) + '\t' + std::to_string(rule.band) + '\t' + (rule.strikeOut ? "struck" : "") + '\n';
        }
        return text;
    });
    if (status != 0)
        return status;
    if (const auto warning = board::colourWarningText(found))
        err << *warning << '\n';
    if (!failure.empty())
        err << failure << '\n';
    return 0;
}

} // namespace jobdb
