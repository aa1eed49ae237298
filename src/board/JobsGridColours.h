#pragma once

#include "BandColours.h"
#include "BoardPicture.h"
#include "CellColours.h"
#include "DateTime.h"

#include <string>
#include <vector>

namespace engine {
class Field;
}

namespace jobdata {
class TJobsDM;
}

namespace board {

// The job grid's design and its colour rule, written once for every reader
// of the board: the board's grid, `jobdb board`.

// The grid's column list: field, width in characters, title, read-only flag.
std::vector<std::string> jobsGridColumns();
// The names of the three lamp controls the order table's control list names.
inline constexpr const char* kLampControlNames[] = {"wwCheckBox1", "wwCheckBox2", "IncyCB"};

// The colour rule for one cell of the job whose due date `due` reads now
// (none: a row with no job, blank): strike-out added to the font when it is
// overdue, its band's colour when it reaches one. Throws the band text's
// conversion error.
void colourJobCell(const engine::Field* due, engine::DateTime now, const BandColourTexts& bands, CellFont& font);

// The same job's facts: its due date, the band it reaches and whether it is
// overdue.
void describeJobRow(const engine::Field* due, engine::DateTime now, const BandColourTexts& bands, PictureRow& row);

// The picture of every job the board lists, as the board decides it at
// `now`: the module's order table filtered and its band texts loaded as the
// board's show does. `stale` tells whether a row met a block the file no
// longer holds (read the table again and start over).
BoardPicture listedJobsPicture(jobdata::TJobsDM& module, engine::DateTime now, bool& stale);

} // namespace board
