#include "Commands.h"

#include "Arguments.h"

#include "BandColours.h"
#include "ErrorText.h"
#include "Field.h"
#include "JobsDM.h"
#include "ParadoxTable.h"
#include "ValueText.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <exception>
#include <ostream>

namespace jobdb {

namespace {

// "YYYY-MM-DD HH:MM:SS.mmm" as a date-time (days since 1899-12-30).
bool parseMoment(const std::string& text, double& out)
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
    char tail = 0;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d.%3d%c", &y, &mo, &d, &h, &mi, &s, &ms, &tail) != 7)
        return false;
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59 || ms > 999 || h < 0 || mi < 0 || s < 0 || ms < 0)
        return false;
    const auto day = paradox::dayFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d));
    if (paradox::civilFromDay(day).day != static_cast<unsigned>(d))
        return false; // 31 April and the like
    out = static_cast<double>(day - engine::kDateTimeZeroDay) + (((h * 60.0 + mi) * 60.0 + s) * 1000.0 + ms) / 86400000.0;
    return true;
}

double localNow()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &t);
#else
    localtime_r(&t, &local);
#endif
    const auto day = paradox::dayFromCivil(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                                           static_cast<unsigned>(local.tm_mday));
    return static_cast<double>(day - engine::kDateTimeZeroDay)
        + (((local.tm_hour * 60.0 + local.tm_min) * 60.0 + local.tm_sec) * 1000.0 + static_cast<double>(ms)) / 86400000.0;
}

} // namespace

int runBoard(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
             const jobdata::DataModuleSettings& settings)
{
    static const CommandSyntax syntax{"usage: jobdb board [--at \"YYYY-MM-DD HH:MM:SS.mmm\"]\n", 0, {}, {"--at"}};
    ParsedArguments parsed;
    if (const auto status = parseArguments(args, syntax, parsed, out, err))
        return *status;
    double now = 0;
    if (const auto at = parsed.values.find("--at"); at == parsed.values.end()) {
        now = localNow();
    } else if (!parseMoment(at->second, now)) {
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
        board::BandColours.resetAll("clNone");
        found = board::LoadBandColours(dm.OptionsTable);
        dm.JobsTable.setFilter("(Active) AND NOT(Invoiced)");
        dm.JobsTable.setFiltered(true);
        engine::Field& due = dm.JobsTableField("DueDate");
        std::string text;
        for (int row = 0; row < dm.JobsTable.recordCount(); ++row) {
            dm.JobsTable.moveTo(row);
            board::RuleOutcome rule;
            try {
                rule = board::colourRule(due.asDateTime(), now, board::BandColours);
            } catch (const paradox::StaleBlockError&) {
                throw; // the table changed under the listing: it starts over
            } catch (const std::exception& e) {
                // The grid paints such a row in its own colours and reports once.
                rule = board::RuleOutcome{};
                if (failure.empty())
                    failure = app::runtimeMessage(e.what());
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
