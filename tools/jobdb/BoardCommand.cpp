#include "Commands.h"

#include "Arguments.h"
#include "FieldEscape.h"

#include "BoardReads.h"
#include "Colour.h"
#include "DateTime.h"
#include "EngineError.h"
#include "ErrorText.h"
#include "JobsDM.h"
#include "JobsGridColours.h"

#include <ostream>

namespace jobdb {

namespace {

// One job of the picture: its cells (a lamp "lit" or "unlit"), its band,
// "struck" when overdue, and the colour its text is drawn in.
std::string rowText(const board::PictureRow& row)
{
    std::string text;
    for (const board::PictureCell& cell : row.cells) {
        text += cell.lamp < 0 ? escapeField(cell.text) : cell.lamp ? "lit" : "unlit";
        text += '\t';
    }
    text += std::to_string(row.band) + '\t' + (row.overdue ? "struck" : "") + '\t';
    text += row.cells.empty() ? std::string() : board::hexText(row.cells.front().plain.colour);
    return text + '\n';
}

} // namespace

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
        // then filter to active, uninvoiced jobs; then its picture of every
        // job listed, decided as the grid decides its rows.
        found = board::resetAndLoadBands(dm.OptionsTable);
        board::listActiveJobs(dm.JobsTable);
        bool stale = false;
        const board::BoardPicture picture = board::listedJobsPicture(dm, now, stale);
        if (stale) // the table changed under the listing: it starts over
            throw engine::EngineError::changedSince(picture.failure ? picture.failure->message : "changed");
        // A cell whose colour text does not convert is shown in the grid's
        // own colours, and reported once, as the board does.
        failure = picture.failure ? board::runtimeMessage(picture.failure->message) : std::string();
        std::string text;
        for (const board::PictureRow& row : picture.rows)
            if (row.job)
                text += rowText(row);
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
