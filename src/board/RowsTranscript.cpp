/*
 * Turns the rows a grid last showed into plain text and, when the environment names a file, keeps
 * that text there. The marks after a cell come in a fixed order, so equal rows give equal text and
 * two transcripts can be compared directly.
 */
#include "RowsTranscript.h"

#include "Colour.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace board {

std::string rowsTranscript(const DBGrid& grid)
{
    std::string out;
    for (const auto& row : grid.shownRows()) {
        bool first = true;
        for (const DBGrid::ShownCell& cell : row) {
            if (!first)
                out += '\t';
            first = false;
            // A negative lamp means the cell is no lamp and shows its text; 0 is unlit, any other
            // value lit.
            out += cell.lamp < 0 ? cell.text : cell.lamp ? "(lit)" : "(unlit)";
            out += " [" + hexText(cell.colour) + " on " + hexText(cell.background);
            if (cell.font.bold)
                out += " bold";
            if (cell.font.strikeOut)
                out += " struck";
            if (cell.current)
                out += " current";
            out += ']';
        }
        out += '\n';
    }
    return out;
}

std::optional<RowsTranscriptFile> RowsTranscriptFile::fromEnvironment()
{
    const char* path = std::getenv("JOBBOARD_ROWS_TRANSCRIPT");
    // Set but empty counts as unset.
    if (!path || !*path)
        return std::nullopt;
    return RowsTranscriptFile(path);
}

void RowsTranscriptFile::write(const DBGrid& grid) const
{
    // Written beside the target, so the rename stays within one folder and can replace the old
    // file whole.
    const std::string partial = m_path + ".partial";
    {
        // The block closes the stream before the rename, which Windows can refuse for an open
        // file.
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << rowsTranscript(grid);
        if (!out)
            return;
    }
    // A failed rename is ignored: the previous transcript stays until a later write succeeds.
    std::error_code ec;
    std::filesystem::rename(partial, m_path, ec);
}

} // namespace board
