#pragma once

#include "DBGrid.h"

#include <optional>
#include <string>

namespace board {

// The rows the grid showed at its last paint as text, one line a row and a
// tab between cells: each cell's text (a lamp as "(lit)" or "(unlit)"), then
// in brackets its text colour, its background, "bold" and "struck" when its
// font is so, and "current" for the focused grid's current cell. Two boards that show the same give the same transcript.
std::string rowsTranscript(const DBGrid& grid);

// Keeps the file named by JOBBOARD_ROWS_TRANSCRIPT, if the environment names
// one, holding the transcript of the board's last paint of rows: a way to see
// from outside what a board shows (the Windows board against the Linux one).
class RowsTranscriptFile {
public:
    static std::optional<RowsTranscriptFile> fromEnvironment();
    explicit RowsTranscriptFile(std::string path) : m_path(std::move(path)) {}

    // Replaces the file's text in one step, so a reader never sees half of it.
    void write(const DBGrid& grid) const;

private:
    std::string m_path;
};

} // namespace board
